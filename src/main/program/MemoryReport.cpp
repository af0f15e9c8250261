/*
 * Prints the process's memory figures line by line, from the whole to the parts: the kernel's
 * status file, the C heap, the game's own counters, the block pools and the largest mappings.
 * AddPool is called back for each pool and sums them in a map, which is then copied to a vector to
 * sort by bytes.
 */
#include "MemoryReport.h"

#include <cxxabi.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "Utils/GameAlloc.h"
#include "Utils/ResidentMemory.h"
#include "baselib/MemoryAllocator.h"

namespace {

constexpr size_t kMappingsShown = 8;

// The kB figure of a line "Name:   123 kB" of a /proc file, or 0.
long Field(const std::string& text, const char* name)
{
    // The leading newline ties the name to the start of a line, and the text gets one too so that
    // its first line can match. The -1 takes that extra character off again: for "VmRSS: 12 kB"
    // the parse starts at index 6, right after the colon.
    const std::string key = std::string("\n") + name + ":";
    const size_t at = ("\n" + text).find(key);
    return at == std::string::npos ? 0 : std::strtol(text.c_str() + at + key.size() - 1, nullptr, 10);
}

std::string ReadAll(const char* path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ClassName(const MemoryAllocator& pool)
{
    const char* raw = typeid(pool).name();
    int status = 0;
    // The demangled name is allocated with malloc and must be freed here; on failure the raw name
    // serves and freeing null does nothing.
    char* name = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string s = status == 0 && name ? name : raw;
    std::free(name);
    return s;
}

struct SPool {
    std::string name;
    unsigned int object = 0;
    unsigned int chunks = 0;
    size_t bytes = 0;
};

void AddPool(const MemoryAllocator& pool, void* user)
{
    auto& pools = *static_cast<std::map<std::pair<std::string, unsigned int>, SPool>*>(user);
    // Pools of the same class and object size share one entry, which starts at zero when first
    // seen.
    SPool& p = pools[{ClassName(pool), pool.GetObjectSize()}];
    p.name = ClassName(pool);
    p.object = pool.GetObjectSize();
    p.chunks += pool.GetChunkCount();
    p.bytes += pool.GetChunkBytes();
}

} // namespace

void PrintMemoryReport(FILE* out)
{
    const std::string status = ReadAll("/proc/self/status");
    std::fprintf(out, "memory peak_kib %ld rss_kib %ld anon_kib %ld file_kib %ld\n", Field(status, "VmHWM"),
                 Field(status, "VmRSS"), Field(status, "RssAnon"), Field(status, "RssFile"));
    const struct mallinfo2 heap = mallinfo2();
    // Blocks mapped on their own are not part of uordblks, so hblkhd is added.
    std::fprintf(out, "memory heap_in_use_kib %zu heap_free_kib %zu\n", (heap.uordblks + heap.hblkhd) / 1024,
                 heap.fordblks / 1024);
    std::fprintf(out, "memory game_kib %d swf_kib %d texture_kib %d\n", GetGameMemoryUsage() / 1024,
                 GetSWFMemoryUsage() / 1024, GetTextureMemoryUsage() / 1024);
    std::map<std::pair<std::string, unsigned int>, SPool> pools;
    // The map's type must match the cast in AddPool, since it travels as a void pointer.
    MemoryAllocator::ForEachPool(&AddPool, &pools);
    std::vector<SPool> sorted;
    for (auto& [key, p] : pools)
        sorted.push_back(p);
    std::sort(sorted.begin(), sorted.end(), [](const SPool& a, const SPool& b) { return a.bytes > b.bytes; });
    for (const SPool& p : sorted)
        if (p.chunks > 0)
            std::fprintf(out, "pool %s object %u chunks %u kib %zu\n", p.name.c_str(), p.object, p.chunks,
                         p.bytes / 1024);
    const std::vector<SResidentMapping> mappings = ResidentMappings();
    for (size_t i = 0; i < mappings.size() && i < kMappingsShown; ++i)
        std::fprintf(out, "mapping %s rss_kib %ld anon_kib %ld\n", mappings[i].path.c_str(), mappings[i].rssKib,
                     mappings[i].anonKib);
}
