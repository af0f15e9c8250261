#include "world/InfluMap.h"

int32_t CInfluMap::m_iInitialized = 0;
uint16_t CInfluMap::m_uValues[CInfluMap::kRows][CInfluMap::kColumns][CInfluMap::kValues] = {};
