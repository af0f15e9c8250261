#include "world/Alliances.h"

int32_t CAlliances::m_iInitialized = 0;
int32_t CAlliances::m_iLocked = 0;
int32_t CAlliances::m_sData[CAlliances::kDataCount] = {};
