#include "mapobjects/Pile/CPileMgr.h"

CPileMgr g_cPileMgr;

CPileMgr::CPileMgr() : MemoryAllocator(kBlockSize, kBlocksPerRefill) {}
