#pragma once
// Creates and deletes every pile, owns the block pool they live in and makes
// pile roles by kind.
#include <cstddef>
#include <cstdint>

#include "baselib/MemoryAllocator.h"

class IJ6Chunk;
class IPileRole;

class CPileMgr : public MemoryAllocator {
public:
    static constexpr unsigned int kBlockSize = 256;
    static constexpr unsigned int kBlocksPerRefill = 32;

    CPileMgr();

    // Has the map object manager kill the pile (its Delete runs at once).
    void DeletePile(int id);
    void CheckOutPile(int) {}
    // A new role of kind 0..5, null for another kind.
    static IPileRole* CreatePileRole(int kind);
    // The stored role of a kind; CJ6InvalidMapException for a kind outside
    // 0..5 or a stored object of another class.
    static IPileRole* LoadPileRole(IJ6Chunk& chunk, int kind);
    // The race's own good for a good it does not use, else the good.
    static int ConvertGoodType(int good, int race);
};

extern CPileMgr g_cPileMgr;
