// The object sprite 647 and the gfx index sets from the bytes, opened by
// the gfx manager through the file layer as the program opens its files
// (the data folder is a memory folder), then every getter, frame
// count and first job asked. Allowed outcomes: nothing read past a sprite's
// records, an index file or the info table; the object jobs' frame counts
// are the sprite's step counts; first jobs name entries of their sets.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/MemoryFolder.h"
#include "gfx/GfxEngine.h"
#include "gfx/GfxManager.h"
#include "gfx/Sprite.h"
#include "platform/DataFolder.h"
#include "spritewriter/SpriteEntryWriter.h"
#include "spritewriter/SpriteInfoWriter.h"
#include "spritewriter/SpriteSetWriter.h"
#include "support/FuzzScratchFolder.h"
#include "support/SilenceStdout.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "gfx_sprite_sets: %s\n", what);
        std::abort();
    }
}

// The archive of an input, as BuildSpritesBar({{647, objects}}, 649) makes
// it: every entry but the object sprite's is empty, so all of it but that
// entry and the two offsets after it is the same for every input.
const std::vector<uint8_t>& SpritesBar(const std::vector<uint8_t>& objects)
{
    static const std::vector<uint8_t> s_empty = spritewriter::BuildSpritesBar({{647, {}}}, 649);
    constexpr std::size_t kHeader = 2 + 4 * 650;
    static const std::size_t s_entry = spritewriter::CSpriteEntryWriter::Empty().size();
    // Room for the largest entry from the start: a block the fuzzer sees
    // kept past an input makes it search that input for a leak.
    static std::vector<uint8_t> s_bar = [] {
        std::vector<uint8_t> v;
        v.reserve(s_empty.size() + 0xFFFF);
        return v;
    }();
    s_bar.assign(s_empty.begin(), s_empty.begin() + static_cast<std::ptrdiff_t>(kHeader + 647 * s_entry));
    s_bar.insert(s_bar.end(), objects.begin(), objects.end());
    s_bar.insert(s_bar.end(), s_empty.end() - static_cast<std::ptrdiff_t>(s_entry), s_empty.end());
    for (std::size_t entry : {648u, 649u})
        ByteOrder::PutLE32(s_bar.data() + 2 + 4 * entry, static_cast<uint32_t>((entry - 1) * s_entry + objects.size()));
    return s_bar;
}

// The data folder lives in memory: the loader opens its files through the
// file layer as from disk, and nothing is written or read back per input.
const std::string& Folder()
{
    static const std::string s_folder = [] {
        const std::string& folder = FuzzScratchFolder();
        CMemoryFolder::Open(folder.c_str());
        static std::vector<uint8_t> s_info = [] {
            spritewriter::CSpriteInfoWriter info;
            for (int id = 0; id < 2000; ++id)
                info.Set(id, static_cast<int16_t>(-id % 40), -20, 8, static_cast<int16_t>(id % 9), static_cast<uint8_t>(id));
            return info.Build();
        }();
        CMemoryFolder::Put((folder + "/spriteinfo.dat").c_str(), s_info.data(), s_info.size());
        platform::SetDataFolderFromExecutable((folder + "/homlings").c_str());
        return folder;
    }();
    return s_folder;
}

const char* const kExtensions[4] = {".gil", ".dil", ".jil", ".sil"};
const int kSets[] = {20, 21, 22, 23, 10, 11, 12, 13, 3, 5, 7, 8, 6, 30, 31, 32};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool s_quiet = [] {
        SilenceStdout();
        return true;
    }();
    (void)s_quiet;
    static CGfxEngine* s_engine = [] {
        auto* e = new CGfxEngine();
        g_pGfxEngine = e;
        return e;
    }();
    (void)s_engine;
    const std::string& folder = Folder();
    std::size_t pos = 0;
    auto take = [&](std::size_t n) {
        const std::size_t k = std::min(n, size - pos);
        std::vector<uint8_t> out(data + pos, data + pos + k);
        pos += k;
        return out;
    };
    if (size < 2)
        return 0;
    const std::size_t entry = static_cast<std::size_t>(data[0] | data[1] << 8);
    pos = 2;
    const std::vector<uint8_t> objects = take(entry);
    static const std::string s_bar = folder + "/sprites.bar";
    const std::vector<uint8_t>& bar = SpritesBar(objects);
    CMemoryFolder::Put(s_bar.c_str(), bar.data(), bar.size());
    // A later part for the same file replaces an earlier one.
    constexpr std::size_t kFiles = std::size(kSets) * std::size(kExtensions);
    static std::vector<uint8_t>* s_parts = [] {
        static std::vector<uint8_t> parts[kFiles];
        for (std::vector<uint8_t>& v : parts)
            v.reserve(0xFF);
        return parts;
    }();
    static const std::string* s_paths = [&] {
        static std::string paths[kFiles];
        for (std::size_t file = 0; file < kFiles; ++file)
            paths[file] = folder + "/Gfx/" + std::to_string(kSets[file / std::size(kExtensions)]) +
                          kExtensions[file % std::size(kExtensions)];
        return paths;
    }();
    bool wanted[kFiles] = {};
    while (pos + 3 <= size) {
        const std::size_t file = data[pos] % std::size(kSets) * std::size(kExtensions) + data[pos + 1] % 4;
        const std::size_t n = std::min<std::size_t>(data[pos + 2], size - (pos + 3));
        s_parts[file].assign(data + pos + 3, data + pos + 3 + n);
        pos += 3 + n;
        wanted[file] = true;
    }
    // Each part stays in its reserved room, so the folder, which lists the
    // part's bytes where they are, changes only where a file comes, goes or
    // changes its length.
    static bool s_listed[kFiles] = {};
    static std::size_t s_length[kFiles] = {};
    static bool s_bFirst = true;
    for (std::size_t file = 0; file < kFiles; ++file) {
        if (!s_bFirst && wanted[file] == s_listed[file] && (!wanted[file] || s_parts[file].size() == s_length[file]))
            continue;
        if (wanted[file])
            CMemoryFolder::Put(s_paths[file].c_str(), s_parts[file].data(), s_parts[file].size());
        else
            CMemoryFolder::PutAbsent(s_paths[file].c_str());
        s_listed[file] = wanted[file];
        s_length[file] = s_parts[file].size();
    }
    s_bFirst = false;

    CGfxManager m;
    m.OpenGFXFiles();
    const Sprite* sprite = m.CachedSprite(647);
    Check(sprite != nullptr, "the object sprite is cached");
    const int animations = static_cast<int>(sprite->Animations().size());
    for (int job = 0; job < animations + 3 && job < 1200; ++job) {
        const int want = job < animations ? sprite->Animations()[static_cast<std::size_t>(job)].steps : 0;
        Check(m.GetObjectFrameCount(job) == want, "an object job counts its sprite's steps");
        for (int step = -1; step <= want && step < 40; ++step)
            (void)m.GetSpriteInfo(SFrameInfo{647, job, step});
    }
    for (unsigned int type = 0; type < 70; ++type) {
        for (unsigned int race = 0; race < 4; ++race) {
            const int set = 20 + static_cast<int>(race);
            const int job = m.GetHomlingFirstJob(race, type);
            const CGfxManager::SIndexSlot& jil = m.GetIndexSlot(CGfxManager::kJil, set);
            Check(job == 0 || (!m.GetIndexSlot(CGfxManager::kSil, set).block ? job == 1 : job < static_cast<int>(jil.count)),
                  "a unit's first job names a .jil entry");
            const int building = m.GetBuildingFirstJob(static_cast<int>(race), static_cast<int>(type));
            Check(building == 0 || building < static_cast<int>(m.GetIndexSlot(CGfxManager::kDil, 10 + static_cast<int>(race)).count),
                  "a building's first job names a .dil entry");
            if (race < 3)
                (void)m.GetVehicleFirstJob(race, type);
        }
        (void)m.GetObjectFirstJob(type);
        (void)m.GetAnimalFirstJob(type);
    }
    for (int job = 0; job < 260; job += 13)
        (void)m.GetBuildingJobFrameCount(job % 4, job);
    SGfxObjectInfo info;
    SGfxBoundingBox box;
    for (unsigned int kind : {1u, 2u, 4u, 8u})
        m.GetBoundingBox(box, kind, 0, 3);
    m.GetBuildingGfxInfo(info, 1, 48, 9, nullptr);
    m.UnloadAllSprites();
    Check(m.GetObjectFrameCount(0) == 0, "no object sprite, no frames");
    return 0;
}
