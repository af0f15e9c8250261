#pragma once
// Creates and deletes every pile, owns the block pool they live in and makes
// pile roles by kind.
#include <cstddef>
#include <cstdint>

#include "baselib/MemoryAllocator.h"

class CPileMgr : public MemoryAllocator {
public:
    static constexpr unsigned int kBlockSize = 256;
    static constexpr unsigned int kBlocksPerRefill = 32;

    CPileMgr();
};

extern CPileMgr g_cPileMgr;
