// The object sprite 647 and the gfx index sets from the bytes, opened by
// the gfx manager as the program opens its files, then every getter, frame
// count and first job asked. Allowed outcomes: nothing read past a sprite's
// records, an index file or the info table; the object jobs' frame counts
// are the sprite's step counts; first jobs name entries of their sets.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Utils/ByteOrder.h"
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

bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteFuzzFile(path, bytes.data(), bytes.size());
}

// The archive of an input, as BuildSpritesBar({{647, objects}}, 649) makes
// it: every entry but the object sprite's is empty, so all of it but that
// entry and the two offsets after it is the same for every input. Written
// only when the object entry differs from the one the file holds.
void WriteSpritesBar(const std::string& path, const std::vector<uint8_t>& objects)
{
    // Room for the largest entry from the start: a block the fuzzer sees
    // kept past an input makes it search that input for a leak.
    static std::vector<uint8_t> s_held = [] {
        std::vector<uint8_t> v;
        v.reserve(0xFFFF);
        return v;
    }();
    static bool s_bHeld = false;
    if (s_bHeld && objects == s_held)
        return;
    static const std::vector<uint8_t> s_empty = spritewriter::BuildSpritesBar({{647, {}}}, 649);
    constexpr std::size_t kHeader = 2 + 4 * 650;
    static const std::size_t s_entry = spritewriter::CSpriteEntryWriter::Empty().size();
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
    s_bHeld = WriteFuzzFile(path, s_bar.data(), s_bar.size());
    s_held.assign(objects.begin(), objects.end());
}

// The files of an input go to the scratch folder in memory: a plain write,
// no sync.
const std::string& Folder()
{
    static const std::string s_folder = [] {
        const std::string& folder = FuzzScratchFolder();
        std::filesystem::create_directories(folder + "/Gfx");
        spritewriter::CSpriteInfoWriter info;
        for (int id = 0; id < 2000; ++id)
            info.Set(id, static_cast<int16_t>(-id % 40), -20, 8, static_cast<int16_t>(id % 9), static_cast<uint8_t>(id));
        Write(folder + "/spriteinfo.dat", info.Build());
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
    WriteSpritesBar(folder + "/sprites.bar", objects);
    // A later part for the same file replaces an earlier one: each file is
    // written once, with its last part.
    constexpr std::size_t kFiles = std::size(kSets) * std::size(kExtensions);
    std::vector<uint8_t> parts[kFiles];
    bool wanted[kFiles] = {};
    while (pos + 3 <= size) {
        const std::size_t file = data[pos] % std::size(kSets) * std::size(kExtensions) + data[pos + 1] % 4;
        const std::size_t n = data[pos + 2];
        pos += 3;
        parts[file] = take(n);
        wanted[file] = true;
    }
    // What the last input wrote and this one does not goes; a file that
    // already holds this input's bytes stays as it is.
    static bool s_written[kFiles] = {};
    static bool s_bHeld[kFiles] = {};  // s_held is what the file holds
    static std::vector<uint8_t>* s_held = [] {
        static std::vector<uint8_t> held[kFiles];
        for (std::vector<uint8_t>& v : held)
            v.reserve(0xFF);
        return held;
    }();
    for (std::size_t file = 0; file < kFiles; ++file) {
        if (!wanted[file] && !s_written[file])
            continue;
        if (wanted[file] && s_bHeld[file] && parts[file] == s_held[file])
            continue;
        const std::string path = folder + "/Gfx/" + std::to_string(kSets[file / std::size(kExtensions)]) +
                                 kExtensions[file % std::size(kExtensions)];
        s_bHeld[file] = false;
        if (wanted[file]) {
            s_bHeld[file] = Write(path, parts[file]);
            s_held[file].assign(parts[file].begin(), parts[file].end());
        } else {
            std::filesystem::remove(path);
        }
        s_written[file] = wanted[file];
    }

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
