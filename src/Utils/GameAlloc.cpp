#include "Utils/GameAlloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "Utils/BlockRegistry.h"

int32_t g_memoryAllocSize = 0;
int32_t g_memorySWFAllocSize = 0;
int32_t g_memoryTextureAllocSize = 0;
int32_t g_memoryIRRAllocSize = 0;
bool g_memoryInitialized = false;
int32_t g_iIsInCustomAlloc = 0;

static BlockRegistry* g_memoryBlocks = nullptr;
static std::map<uint32_t, int32_t>* g_textures = nullptr;

namespace {

// Counters are 32-bit by design; keep their arithmetic defined when a
// caller drives them past the range.
void AddToCounter(int32_t* counter, int64_t delta)
{
    *counter = static_cast<int32_t>(static_cast<uint32_t>(*counter) + static_cast<uint32_t>(delta));
}

unsigned int NormaliseSize(unsigned int size)
{
    unsigned int s = (size + 3u) & ~3u;
    return s == 0 ? 4u : s;
}

bool SizeRefused(unsigned int size, const char* what, const char* file, int line)
{
    if (size <= kMaxTrackedAllocSize)
        return false;
    std::printf("%s(): refused size = %u;  file %s, line %d\n", what, size, file ? file : "", line);
    return true;
}

void LazySetup()
{
    if (!g_memoryInitialized)
        InitMemory();
}

} // namespace

void InitMemory()
{
    // The registries live for the rest of the process; replacing them drops
    // the records kept so far.
    delete g_memoryBlocks;
    delete g_textures;
    g_memoryBlocks = new BlockRegistry();
    g_textures = new std::map<uint32_t, int32_t>();
    g_memoryInitialized = true;
}

void* CustomAlloc(unsigned int size, const char* file, int line, int32_t* counter)
{
    if (SizeRefused(size, "CustomAlloc", file, line))
        return nullptr;
    unsigned int n = NormaliseSize(size);
    if (g_iIsInCustomAlloc != 0)
        return std::malloc(n);
    g_iIsInCustomAlloc = 1;
    LazySetup();
    if (n > 50000)
        std::printf("CustomAlloc(): size = %d;  file %s, line %d\n", static_cast<int>(n), file, line);
    void* block = std::malloc(n);
    if (block) {
        if (g_memoryBlocks->Insert(BlockRegistry::Key(block), MemoryBlockInfo{file, line, static_cast<int32_t>(n), counter})) {
            if (counter)
                AddToCounter(counter, n);
        } else {
            // Without a record the block could never be accounted for.
            std::free(block);
            block = nullptr;
        }
    }
    g_iIsInCustomAlloc = 0;
    return block;
}

void* CustomRealloc(void* block, unsigned int size, const char* file, int line, int32_t* counter)
{
    if (SizeRefused(size, "CustomRealloc", file, line))
        return nullptr;
    unsigned int n = NormaliseSize(size);
    if (!block)
        return CustomAlloc(n, file, line, counter);
    if (n > 200000)
        std::printf("CustomRealloc(): size = %d;  file %s, line %d\n", static_cast<int>(n), file, line);
    MemoryBlockInfo* rec = g_memoryInitialized ? g_memoryBlocks->Find(BlockRegistry::Key(block)) : nullptr;
    if (!rec || g_iIsInCustomAlloc != 0)
        return std::realloc(block, n);
    g_iIsInCustomAlloc = 1;
    MemoryBlockInfo old = *rec;
    const uintptr_t oldKey = BlockRegistry::Key(block);
    void* moved = std::realloc(block, n);
    if (!moved) {
        // The old block is still live: keep its record and charge.
        g_iIsInCustomAlloc = 0;
        return nullptr;
    }
    g_memoryBlocks->Erase(oldKey);
    if (g_memoryBlocks->Insert(BlockRegistry::Key(moved), MemoryBlockInfo{old.file, old.line, static_cast<int32_t>(n), old.counter})) {
        if (old.counter)
            AddToCounter(old.counter, static_cast<int64_t>(n) - old.size);
    } else if (old.counter) {
        AddToCounter(old.counter, -static_cast<int64_t>(old.size));
    }
    g_iIsInCustomAlloc = 0;
    return moved;
}

void CustomFree(void* block)
{
    if (!block)
        return;
    const uintptr_t key = BlockRegistry::Key(block);
    MemoryBlockInfo* rec = g_memoryInitialized ? g_memoryBlocks->Find(key) : nullptr;
    int32_t* counter = rec ? rec->counter : nullptr;
    int32_t size = rec ? rec->size : 0;
    std::free(block);
    if (!rec)
        return;
    ++g_iIsInCustomAlloc;
    if (counter)
        AddToCounter(counter, -static_cast<int64_t>(size));
    g_memoryBlocks->Erase(key);
    --g_iIsInCustomAlloc;
}

void* GameAlloc(unsigned int size, const char* file, int line)
{
    return CustomAlloc(size, file, line, &g_memoryAllocSize);
}

void* GameRealloc(void* block, unsigned int size, const char* file, int line)
{
    return CustomRealloc(block, size, file, line, &g_memoryAllocSize);
}

void GameFree(void* block)
{
    CustomFree(block);
}

void* SwfAlloc(unsigned int size, swf::MemHint)
{
    return CustomAlloc(size, "SwfRt", 0, &g_memorySWFAllocSize);
}

void* SwfAlloc(unsigned int size, swf::MemHint, const char* file, int line)
{
    return CustomAlloc(size, file, line, &g_memorySWFAllocSize);
}

void SwfFree(void* block)
{
    CustomFree(block);
}

namespace {

enum : int {
    kGL_ALPHA = 6406,
    kGL_RGB = 6407,
    kGL_RGBA = 6408,
    kGL_LUMINANCE = 6409,
    kGL_LUMINANCE_ALPHA = 6410,
    kGL_BGRA = 32993,
    kGL_UNSIGNED_BYTE = 5121,
    kGL_UNSIGNED_SHORT_4_4_4_4 = 32819,
    kGL_UNSIGNED_SHORT_5_5_5_1 = 32820,
    kGL_UNSIGNED_SHORT_5_6_5 = 33635,
    kPVRTC_RGB_4BPP = 35840,
    kPVRTC_RGB_2BPP = 35841,
    kPVRTC_RGBA_4BPP = 35842,
    kPVRTC_RGBA_2BPP = 35843,
};

// Bytes of a texture, or -1 for an unknown format or type. Computed in 64 bits
// so that large sizes cannot wrap; the caller refuses what does not fit 32.
int64_t TextureBytes(int format, int type, int width, int height)
{
    int64_t pixels = static_cast<int64_t>(width) * height;
    switch (format) {
    case kGL_ALPHA:
    case kGL_LUMINANCE:
        return pixels;
    case kGL_LUMINANCE_ALPHA:
        return 2 * pixels;
    case kGL_RGB:
    case kGL_RGBA:
    case kGL_BGRA:
        if (type == kGL_UNSIGNED_BYTE)
            return 4 * pixels;
        if (type == kGL_UNSIGNED_SHORT_4_4_4_4 || type == kGL_UNSIGNED_SHORT_5_5_5_1 ||
            type == kGL_UNSIGNED_SHORT_5_6_5)
            return 2 * pixels;
        return -1;
    case kPVRTC_RGB_4BPP:
    case kPVRTC_RGBA_4BPP:
        return pixels / 2;
    case kPVRTC_RGB_2BPP:
    case kPVRTC_RGBA_2BPP:
        return pixels / 4;
    default:
        return -1;
    }
}

} // namespace

void RegisterTexture(int id, int format, int type, int width, int height)
{
    LazySetup();
    int64_t bytes = TextureBytes(format, type, width, height);
    if (bytes <= 0 || bytes > INT32_MAX) {
        std::printf("RegisterTexture() error: unknown texture format/type\n");
        return;
    }
    int32_t size = static_cast<int32_t>(bytes);
    if (size > 2000000)
        std::printf("RegisterTexture(): size = %d\n", size);
    auto key = static_cast<uint32_t>(id);
    auto it = g_textures->find(key);
    if (it != g_textures->end()) {
        AddToCounter(&g_memoryTextureAllocSize, static_cast<int64_t>(size) - it->second);
        it->second = size;
    } else {
        AddToCounter(&g_memoryTextureAllocSize, size);
        g_textures->emplace(key, size);
    }
}

void UnregisterTexture(int id)
{
    if (!g_memoryInitialized)
        return;
    auto it = g_textures->find(static_cast<uint32_t>(id));
    if (it == g_textures->end())
        return;
    AddToCounter(&g_memoryTextureAllocSize, -static_cast<int64_t>(it->second));
    g_textures->erase(it);
}

int GetTextureSize(int id)
{
    if (!g_memoryInitialized)
        return -1;
    auto it = g_textures->find(static_cast<uint32_t>(id));
    return it == g_textures->end() ? -1 : it->second;
}

int GetGameMemoryUsage() { return g_memoryAllocSize; }
int GetSWFMemoryUsage() { return g_memorySWFAllocSize; }
int GetTextureMemoryUsage() { return g_memoryTextureAllocSize; }

int GetTotalMemoryUsage()
{
    int64_t total = static_cast<int64_t>(g_memoryAllocSize) + g_memorySWFAllocSize + g_memoryIRRAllocSize +
                    g_memoryTextureAllocSize;
    return static_cast<int>(static_cast<uint32_t>(total));
}

void DebugDisplayUsage(const char*)
{
}

void DebugDisplayLeaks(const char*)
{
    if (!g_memoryInitialized)
        return;
    g_memoryBlocks->WalkOrdered([](const void*, const MemoryBlockInfo&, void*) {}, nullptr);
}

bool GetMemoryBlockInfo(const void* block, MemoryBlockInfo& info)
{
    if (!g_memoryInitialized)
        return false;
    MemoryBlockInfo* rec = g_memoryBlocks->Find(BlockRegistry::Key(block));
    if (!rec)
        return false;
    info = *rec;
    return true;
}

int GetMemoryBlockCount()
{
    return g_memoryInitialized ? static_cast<int>(g_memoryBlocks->Size()) : 0;
}

void WalkMemoryBlocks(MemoryBlockVisitor visit, void* user)
{
    if (g_memoryInitialized)
        g_memoryBlocks->WalkOrdered(visit, user);
}

char* MakeFileString(const char* name)
{
    size_t len = std::strlen(name);
    char* s = new char[len + 13];
    std::memcpy(s, "file buffer:", 12);
    std::memcpy(s + 12, name, len + 1);
    return s;
}
