// The world loaders on arbitrary container files: the save-game chunks 200
// to 210 (LoadMap) and the editor map chunks 13 and 6 (LoadGfxData), at a
// few map sides, then ship water on what was loaded. Only
// CJ6InvalidMapException may come out, with nothing leaked.
#include <cstddef>
#include <cstdint>

#include "baselib/J6MapFile.h"
#include "baselib/QWException.h"
#include "support/FuzzInputFile.h"
#include "world/Water.h"
#include "world/WorldManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* input = WriteFuzzInputFile(data, size);
    if (!input)
        return 0;
    for (unsigned int side : {16u, 32u, 1000u}) {
        J6::CMapFile f;
        if (!f.Open(input, 6, false))
            return 0;
        try {
            g_cWorld.LoadMap(f, side);
            CWater::Init(g_cWorld.m_pCatapultTileIds->Data());
            CWater::Done();
        } catch (const CJ6InvalidMapException&) {
        }
        try {
            g_cWorld.LoadGfxData(f, 13, side);
            CWater::Init(g_cWorld.m_pCatapultTileIds->Data());
            CWater::Done();
        } catch (const CJ6InvalidMapException&) {
        }
        try {
            if (g_cWorld.m_pIcons)
                g_cWorld.m_pIcons->LoadMap(f, 204);
        } catch (const CJ6InvalidMapException&) {
        }
        f.Close();
    }
    g_cWorld.Destruct();
    return 0;
}
