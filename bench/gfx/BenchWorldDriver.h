#pragma once
// The 2D driver both world benchmarks draw with, on the off-screen context:
// the texture factories and the generated landscape atlas as the game's data
// folder holds it.
#include <filesystem>
#include <string>

#include "gfx/TextureFactories.h"
#include "main/Lib3DGL.h"
#include "platform/DataFolder.h"
#include "texwriter/LandAtlas.h"
#include "texwriter/PvrWriter.h"

inline constexpr const char* kBenchWorldFolder = "/tmp/homlings_bench_world";

inline CLib3DGL* StartBenchWorldDriver()
{
    InstallTextureFactories();
    const std::string folder = kBenchWorldFolder;
    std::filesystem::create_directories(folder);
    texwriter::WriteFileBytes(folder + "/land.pvr", texwriter::BuildLandAtlas(texwriter::ELandAtlas::kLandscape));
    platform::SetDataFolderFromExecutable((folder + "/homlings").c_str());
    CLib3DGL* driver = new CLib3DGL();
    g_pDriver = driver;
    driver->initOpenGL();
    return driver;
}
