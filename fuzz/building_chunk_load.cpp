// A saved game's piles and buildings on arbitrary bytes: chunk 163, then
// chunk 162 from where it ended, into the world with the real roles. Each
// gives a clean load or CJ6InvalidMapException (a class-registry error for
// the piles); the piles then keep their invariants, and loaded buildings
// well-formed lists and roles within their rules; whatever was built is
// freed with the tables.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "support/DarkRolesFuzz.h"
#include "support/PileInvariants.h"
#include "support/RoleFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    static const bool s_bDark = (EnsureDarkRoles(), true);
    (void)s_bDark;
    CRoleFuzzGame game;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    bool loaded = true;
    try {
        CRoleFuzzGame::LoadPilesThenBuildings(chunk);
    } catch (const CJ6InvalidMapException&) {
        loaded = false;
    } catch (const CPersistence::Error&) {
        loaded = false;
    }
    if (const char* broken = CheckPileInvariants()) {
        std::fprintf(stderr, "building_chunk_load: piles: %s\n", broken);
        std::abort();
    }
    if (!loaded)
        return 0;
    CheckBuildingInvariants();
    CheckDarkRoleInvariants();
    CheckRoleInvariants();
    return 0;
}
