/*
 * Holds the map's static storage, 66 * 64 * 42 = 177408 bytes, zero at start.
 */
#include "ai/AIResourceMap.h"

uint8_t CAIResourceMap::m_cData[CAIResourceMap::kRows][CAIResourceMap::kColumns][CAIResourceMap::kRecordSize] = {};
