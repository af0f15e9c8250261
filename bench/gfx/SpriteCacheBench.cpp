// The gfx manager's sprite cache, a direct array by sprite id with a use
// list through it, against an std::unordered_map + std::list LRU holding
// the same sprites: hits (find, and at a sprite's first use in a frame stamp
// and move it to the end) in frames of 500 draws over 2000 cached sprites,
// and an eviction sweep over the 2000, all stale, each destroyed. Both caches
// load their sprites from the same archive; loading is left out of the
// sweep's time. The manager keeps its sprites in a pool of slots; the
// baseline owns each through new and delete, as a map + list of pointers
// does. Both release each sprite's records and pages. A last case loads the generated game set's pages on Mesa's
// GL and reports the real texture bytes against the budget's count.
#include <benchmark/benchmark.h>

#include "QuietStdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Utils/GameAlloc.h"
#include "baselib/Lib.h"
#include "gfx/GfxManager.h"
#include "gfx/Sprite.h"
#include "gfx/TextureFactories.h"
#include "main/Lib3DGL.h"
#include "platform/DataFolder.h"
#include "platform/HeadlessGL.h"
#include "spritewriter/SpriteSetWriter.h"
#include "texwriter/PvrWriter.h"

namespace {


constexpr int kSprites = 2000;
constexpr int kFirst = 1000;
constexpr int kDrawsPerFrame = 500;

const std::string& Folder()
{
    static const std::string s_folder = [] {
        char name[] = "/tmp/homlings_cache_bench.XXXXXX";
        const std::string folder = mkdtemp(name) ? name : "/tmp";
        spritewriter::WriteMinimalSpriteSet(folder);
        std::map<int, std::vector<uint8_t>> entries;
        for (const spritewriter::SGameSprite& s : spritewriter::GameSprites())
            entries[s.id] = spritewriter::BuildSprite(s.id, s.layout);
        spritewriter::SSpriteLayout tiny;
        tiny.steps = {2, 2};
        tiny.pageWidth = tiny.pageHeight = 8;
        for (int i = 0; i < kSprites; ++i)
            entries[kFirst + i] = spritewriter::BuildSprite(i, tiny);
        texwriter::WriteFileBytes(folder + "/sprites.bar", spritewriter::BuildSpritesBar(entries));
        platform::SetDataFolderFromExecutable((folder + "/homlings").c_str());
        return folder;
    }();
    return s_folder;
}

// The manager with every benchmark sprite cached (headers only, no driver).
CGfxManager& Manager()
{
    static CGfxManager* s_manager = [] {
        Folder();
        CQuietStdout quiet;
        auto* m = new CGfxManager();
        m->OpenGFXFiles();
        return m;
    }();
    return *s_manager;
}

// The baseline: the same cache keyed by a hash map into a list of nodes.
class CMapListCache {
public:
    struct SNode {
        Sprite* sprite;
        int id;
        uint32_t stamp;
    };
    explicit CMapListCache(Lib& archive) : m_cArchive(archive) {}
    ~CMapListCache()
    {
        for (SNode& n : m_lNodes)
            delete n.sprite;
    }
    Sprite* Load(int id)
    {
        auto it = m_mIndex.find(id);
        if (it != m_mIndex.end()) {
            if (it->second->stamp != m_uFrame) {
                it->second->stamp = m_uFrame;
                m_lNodes.splice(m_lNodes.end(), m_lNodes, it->second);
            }
            return it->second->sprite;
        }
        auto* s = new Sprite();
        if (CFileEx* stream = m_cArchive.GetDataStream(id))
            s->Load(stream, 0);
        m_lNodes.push_back({s, id, m_uFrame});
        m_mIndex[id] = std::prev(m_lNodes.end());
        return s;
    }
    void Sweep()
    {
        for (auto it = m_lNodes.begin(); it != m_lNodes.end();) {
            if (it->stamp == m_uFrame || it->stamp == m_uFrame - 1)
                break;
            if (it->id == 0 || it->id == 647 || it->id == 648) {
                ++it;
                continue;
            }
            delete it->sprite;
            m_mIndex.erase(it->id);
            it = m_lNodes.erase(it);
        }
    }
    uint32_t m_uFrame = 0;

private:
    Lib& m_cArchive;
    std::list<SNode> m_lNodes;
    std::unordered_map<int, std::list<SNode>::iterator> m_mIndex;
};

Lib& Archive()
{
    static Lib* s_lib = [] {
        static const std::string path = Folder() + "/sprites.bar";
        auto* lib = new Lib();
        lib->Open(path.c_str(), 1);
        return lib;
    }();
    return *s_lib;
}

// A fixed scattered order of the cached ids.
const std::vector<int>& Order()
{
    static const std::vector<int> s_order = [] {
        std::vector<int> ids;
        uint32_t s = 7;
        for (int i = 0; i < 4096; ++i) {
            s = s * 1664525u + 1013904223u;
            ids.push_back(kFirst + static_cast<int>((s >> 8) % kSprites));
        }
        return ids;
    }();
    return s_order;
}

void BM_CacheHit(benchmark::State& state)
{
    CGfxManager& m = Manager();
    for (int i = 0; i < kSprites; ++i)
        m.LoadSprite(kFirst + i, 0);
    const std::vector<int>& order = Order();
    size_t i = 0;
    int draws = kDrawsPerFrame;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.LoadSprite(order[i], 0));
        i = (i + 1) & 4095;
        if (--draws == 0) {
            draws = kDrawsPerFrame;
            m.NextFrame();
        }
    }
}
BENCHMARK(BM_CacheHit);

void BM_MapListHit(benchmark::State& state)
{
    CMapListCache cache(Archive());
    for (int i = 0; i < kSprites; ++i)
        cache.Load(kFirst + i);
    const std::vector<int>& order = Order();
    size_t i = 0;
    int draws = kDrawsPerFrame;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.Load(order[i]));
        i = (i + 1) & 4095;
        if (--draws == 0) {
            draws = kDrawsPerFrame;
            ++cache.m_uFrame;
        }
    }
}
BENCHMARK(BM_MapListHit);

void BM_CacheEvictionSweep(benchmark::State& state)
{
    CGfxManager& m = Manager();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kSprites; ++i)
            m.LoadSprite(kFirst + i, 0);
        m.NextFrame();
        m.NextFrame();
        state.ResumeTiming();
        m.UnloadUnusedSprites(1);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_CacheEvictionSweep);

void BM_MapListEvictionSweep(benchmark::State& state)
{
    CMapListCache cache(Archive());
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kSprites; ++i)
            cache.Load(kFirst + i);
        cache.m_uFrame += 2;
        state.ResumeTiming();
        cache.Sweep();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_MapListEvictionSweep);

// Every sprite of the generated game set with its pages on Mesa's GL: the
// texture bytes the driver holds against the budget's count (KB at 4 bits a
// texel) of the same pages.
void BM_TextureMemoryOfTheGameSet(benchmark::State& state)
{
    platform::CHeadlessGL gl(64, 64);
    if (!gl.IsValid()) {
        state.SkipWithError("no off-screen OpenGL ES");
        return;
    }
    InstallTextureFactories();
    CLib3DGL driver;
    g_pDriver = &driver;
    driver.initOpenGL();
    Folder();
    double real = 0, counted = 0;
    for (auto _ : state) {
        CQuietStdout quiet;
        const int before = GetTextureMemoryUsage();
        CGfxManager m;
        m.OpenGFXFiles();
        for (const spritewriter::SGameSprite& s : spritewriter::GameSprites())
            m.LoadSprite(s.id, 1);
        real = GetTextureMemoryUsage() - before;
        counted = 1024.0 * m.TextureMemoryUsed();
    }
    g_pDriver = nullptr;
    state.counters["real_bytes"] = real;
    state.counters["budget_bytes"] = counted;
    state.counters["real_per_counted"] = counted > 0 ? real / counted : 0;
}
BENCHMARK(BM_TextureMemoryOfTheGameSet)->Iterations(1)->Repetitions(1);

} // namespace

