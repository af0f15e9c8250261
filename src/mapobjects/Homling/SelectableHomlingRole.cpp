#include "mapobjects/Homling/SelectableHomlingRole.h"

ISelectableHomlingRole::ISelectableHomlingRole(IJ6Chunk& chunk) : IHomlingRole(chunk) {}
void ISelectableHomlingRole::Store(IJ6Chunk& chunk) { IHomlingRole::Store(chunk); }
int ISelectableHomlingRole::Decrease(int n) { return n; }
int ISelectableHomlingRole::SetGroupFlags(int flags) { return m_uGroupFlags = static_cast<uint16_t>(flags); }
int ISelectableHomlingRole::SetGroupFlagBits(int bits) { return m_uGroupFlags |= static_cast<uint16_t>(bits); }
int ISelectableHomlingRole::ClearGroupFlagBits(int bits) { return m_uGroupFlags &= static_cast<uint16_t>(~bits); }
