// Chunk 163 (every pile of a saved game) on arbitrary bytes, in the
// building and pile fuzz world with player 1's eco-sector
// (support/RoleFuzzWorld.h): a clean load, CJ6InvalidMapException or a
// class-registry error; whatever was loaded then keeps the pile invariants.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "support/PileInvariants.h"
#include "support/RoleFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    CRoleFuzzGame game;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        g_cPileMgr.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
    } catch (const CPersistence::Error&) {
    }
    if (const char* broken = CheckPileInvariants()) {
        std::fprintf(stderr, "pile_chunk_load: %s\n", broken);
        std::abort();
    }
    return 0;
}
