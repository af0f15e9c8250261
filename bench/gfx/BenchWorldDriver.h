#pragma once
// The 2D driver both world benchmarks draw with, on the off-screen context:
// the texture factories and the generated landscape atlas as the game's data
// folder holds it.
#include <filesystem>

#include "gfx/TextureFactories.h"
#include "main/Lib3DGL.h"
#include "platform/DataFolder.h"
#include "texwriter/LandAtlas.h"
#include "texwriter/PvrWriter.h"

inline CLib3DGL* StartBenchWorldDriver()
{
    InstallTextureFactories();
    std::filesystem::create_directories("/tmp/homlings_bench_world");
    texwriter::WriteFileBytes("/tmp/homlings_bench_world/land.pvr",
                              texwriter::BuildLandAtlas(texwriter::ELandAtlas::kLandscape));
    platform::SetDataFolderFromExecutable("/tmp/homlings_bench_world/homlings");
    CLib3DGL* driver = new CLib3DGL();
    g_pDriver = driver;
    driver->initOpenGL();
    return driver;
}
