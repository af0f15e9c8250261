#include "logic/IHomlingRole.h"

#include "baselib/QWException.h"
#include "mapobjects/Homling/Homling.h"

IHomlingRole::IHomlingRole(IJ6Chunk& chunk) {}
void IHomlingRole::StoreBase(IJ6Chunk& chunk) { CPersistence::Store(chunk); }
void IHomlingRole::DefaultGo(CHomling* unit) {}
void IHomlingRole::DefaultLogicUpdate(CHomling* unit) {}
int IHomlingRole::DefaultESChanged(CHomling* unit) { return 0; }
int IHomlingRole::DefaultSetFree(CHomling* unit, int ecoSector) { return 0; }
bool IHomlingRole::DefaultSearchRestingPlace(CHomling* unit, int ring) { return false; }
bool IHomlingRole::DefaultCheckHome(CHomling* unit) { return m_uBuilding != 0; }
void IHomlingRole::DefaultNewDestinationEx(CHomling* unit, std::list<CEntityTask>& list, int x, int y, int mode) {}
