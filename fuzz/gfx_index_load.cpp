// Gfx index sets and "spriteinfo.dat" of 0 to 200 bytes each: the input is
// cut into the four index files of one set and the table, which the gfx
// manager loads from a private data folder. Allowed outcomes: a refusal, or
// slots whose every .dil and .jil entry names an entry of its target file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Utils/ByteOrder.h"
#include "gfx/GfxManager.h"
#include "platform/DataFolder.h"
#include "support/FuzzScratchFolder.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "gfx_index_load: %s\n", what);
        std::abort();
    }
}

// The data folder, with its Gfx folder, once per process.
const std::string& Folder()
{
    static const std::string folder = [] {
        const std::string& p = FuzzScratchFolder();
        if (p.empty() || mkdir((p + "/Gfx").c_str(), 0700) != 0)
            return std::string();
        platform::SetDataFolderFromExecutable((p + "/homlings").c_str());
        return p;
    }();
    return folder;
}

void Write(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "/" + name;
    if (size == 0xFFFF)
        unlink(path.c_str());
    else
        WriteFuzzFile(path, data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 7 || Folder().empty())
        return 0;
    const int kind = data[0] % 10;
    const unsigned int version = data[1] == 0xFF ? CGfxManager::kAnyVersion : data[1];
    // Four lengths (255: no file), the rest shared out in order.
    const char* const names[5] = {"Gfx/7.gil", "Gfx/7.dil", "Gfx/7.jil", "Gfx/7.sil", "spriteinfo.dat"};
    size_t at = 6;
    for (int f = 0; f < 5; ++f) {
        size_t n = f < 4 ? data[2 + f] : size - at;
        if (f < 4 && n == 255) {
            Write(names[f], nullptr, 0xFFFF);
            continue;
        }
        n = n % 201;
        if (n > size - at)
            n = size - at;
        Write(names[f], data + at, n);
        at += n;
    }
    CGfxManager manager;
    Check(!manager.LoadSpriteInfo(), "a short table loaded");
    // All zero: the first byte is, and every byte equals the one before it.
    const uint8_t* table = manager.GetSpriteInfoTable();
    Check(table[0] == 0 && std::memcmp(table, table + 1, CGfxManager::kSpriteInfoBytes - 1) == 0, "table not zeroed");
    manager.EnableGfxFile(7, kind, true, version);
    for (int f = CGfxManager::kGil; f < CGfxManager::kIndexFiles; ++f) {
        const auto file = static_cast<CGfxManager::EIndexFile>(f);
        const CGfxManager::SIndexSlot& slot = manager.GetIndexSlot(file, 7);
        if (!slot.block)
            continue;
        Check(20 + 4 * static_cast<uint64_t>(slot.count) <= slot.size, "entries past the file");
        if (file != CGfxManager::kDil && file != CGfxManager::kJil)
            continue;
        const CGfxManager::SIndexSlot& target = manager.GetIndexSlot(static_cast<CGfxManager::EIndexFile>(f - 1), 7);
        for (uint32_t i = 0; i < slot.count; ++i) {
            const uint32_t e = manager.GetIndexEntry(file, 7, i);
            Check(e == 20 || (e >= 20 && (e - 20) % 4 == 0 && e + 4 <= target.size), "offset names no entry");
        }
    }
    manager.RemoveAllGFX(-1);
    return 0;
}
