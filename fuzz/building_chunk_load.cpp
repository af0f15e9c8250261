// A saved game's piles and buildings on arbitrary bytes: chunk 163, then
// chunk 162 from where it ended, into the world with the real roles; bit 0
// of the first byte appends the zero grid tables of chunk 162
// (support/BuildingGridTail.h) to the rest. Each
// gives a clean load or CJ6InvalidMapException (a class-registry error for
// the piles); the piles then keep their invariants, and loaded buildings
// well-formed lists and roles within their rules; whatever was built is
// freed with the tables.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "baselib/QWException.h"
#include "support/BuildingGridTail.h"
#include "support/DarkRolesFuzz.h"
#include "support/PileInvariants.h"
#include "support/RoleFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0xFFFFFFFFu - kBuildingGridTail)
        return 0;
    static const bool s_bDark = (EnsureDarkRoles(), true);
    (void)s_bDark;
    CRoleFuzzGame game;
    CZeroTailChunk chunk = BuildingChunkOf(data + 1, size - 1, data[0] & 1);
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
