/*
 * Defines the owner bits, all zero until something writes them.
 */
#include "world/OwnerMap.h"

uint8_t COwnerMap::m_sOwnerBits[COwnerMap::kRows][COwnerMap::kColumns][2] = {};
