#include "Utils/GameAlloc.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

#include "Utils/AsanPoison.h"
#include "Utils/BlockRegistry.h"
#include "Utils/FreeBlockCache.h"

int32_t g_memoryAllocSize = 0;
int32_t g_memorySWFAllocSize = 0;
int32_t g_memoryTextureAllocSize = 0;
int32_t g_memoryIRRAllocSize = 0;
bool g_memoryInitialized = false;
int32_t g_iIsInCustomAlloc = 0;

// Both registries live until the process ends (never destroyed, so that
// deletes during static destruction still find them).
static BlockRegistry* g_memoryBlocks = nullptr;
static std::map<uint32_t, int32_t>* g_textures = nullptr;

// Released small blocks waiting for reuse. Off under AddressSanitizer, whose
// quarantine of released memory finds late accesses that quick reuse hides.
static FreeBlockCache s_cFreeBlocks;
#if defined(HOMLINGS_ASAN)
static bool s_bFreeCacheOn = false;
#else
static bool s_bFreeCacheOn = true;
#endif

namespace {

// A tracked block is preceded by its record; the header keeps the block at
// the system heap's alignment. The fields a release reads come first: they
// lie in the bytes the system heap's own release touches anyway (its size
// word and free-list link), so a release costs no further cache line.
struct alignas(std::max_align_t) SBlockHeader {
    int32_t* counter;
    int32_t size;
    int32_t line;
    const char* file;
    uint32_t room;  // bytes obtained behind the header, at least size

    MemoryBlockInfo Info() const { return MemoryBlockInfo{file, line, size, counter}; }
};
static_assert(sizeof(SBlockHeader) % alignof(std::max_align_t) == 0);

SBlockHeader* HeaderOf(void* block)
{
    return reinterpret_cast<SBlockHeader*>(static_cast<char*>(block) - sizeof(SBlockHeader));
}

void* BlockOf(void* raw)
{
    return static_cast<char*>(raw) + sizeof(SBlockHeader);
}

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

const char* Text(const char* file)
{
    return file ? file : "(null)";
}

// Sizes that would wrap when rounded (or not fit the 32-bit record) are
// refused instead of handing out a 4-byte block.
bool SizeRefused(unsigned int size, const char* what, const char* file, int line)
{
    if (size <= kMaxTrackedAllocSize)
        return false;
    std::printf("%s(): refused size = %u;  file %s, line %d\n", what, size, Text(file), line);
    return true;
}

void LazySetup()
{
    if (!g_memoryInitialized)
        InitMemory();
}

// Test hook: number of system-heap requests that still succeed, or -1.
int s_iFailCountdown = -1;

bool InjectedFailure()
{
    if (s_iFailCountdown < 0)
        return false;
    if (s_iFailCountdown == 0)
        return true;
    --s_iFailCountdown;
    return false;
}

void* SystemMalloc(size_t n)
{
    return InjectedFailure() ? nullptr : std::malloc(n);
}

// Zeroed by the system heap: a large block's fresh pages cost nothing until
// they are written.
void* SystemCalloc(size_t n)
{
    return InjectedFailure() ? nullptr : std::calloc(1, n);
}

void* SystemRealloc(void* p, size_t n)
{
    return InjectedFailure() ? nullptr : std::realloc(p, n);
}

// Room to ask the system heap for: with the cache on, a whole size class,
// so that the block can serve any request of its class once released.
unsigned int RoomFor(unsigned int n)
{
    if (s_bFreeCacheOn && n <= FreeBlockCache::kMaxRoom)
        return FreeBlockCache::RoomOf(FreeBlockCache::ClassFor(n));
    return n;
}

// The caller may use the first n bytes of the block; the rest of its room
// stays out of reach, as it would be in a block of exactly n bytes.
void ExposeBlock(void* block, unsigned int n, unsigned int room)
{
    HOMLINGS_UNPOISON(block, n);
    if (room > n)
        HOMLINGS_POISON(static_cast<char*>(block) + n, room - n);
}

// Returns a released block to the system heap, or keeps it for reuse.
void ReleaseRaw(void* raw)
{
    if (s_bFreeCacheOn) {
        auto* header = static_cast<SBlockHeader*>(raw);
        unsigned int room = header->room;
        unsigned int cls = FreeBlockCache::ClassOfRoom(room);
        if (cls != 0 && s_cFreeBlocks.Keep(raw, cls)) {
            HOMLINGS_POISON(header + 1, room);
            return;
        }
    }
    std::free(raw);
}

bool IsTracked(void* block)
{
    return g_memoryInitialized && g_memoryBlocks->Contains(BlockRegistry::Key(block));
}

} // namespace

void SetAllocFailureCountdown(int succeeding)
{
    s_iFailCountdown = succeeding < 0 ? -1 : succeeding;
}

void SetFreeBlockCacheEnabled(bool on)
{
    if (!on)
        s_cFreeBlocks.Drain([](void* raw) {
            HOMLINGS_UNPOISON(static_cast<SBlockHeader*>(raw) + 1, static_cast<SBlockHeader*>(raw)->room);
            std::free(raw);
        });
    s_bFreeCacheOn = on;
}

bool IsFreeBlockCacheEnabled()
{
    return s_bFreeCacheOn;
}

int GetFreeBlockCacheCount()
{
    return static_cast<int>(s_cFreeBlocks.Blocks());
}

void InitMemory()
{
    // Tracked blocks carry headers that only the registry knows about, so a
    // registry once created is kept: a second call changes nothing.
    if (g_memoryInitialized)
        return;
    g_memoryBlocks = new BlockRegistry();
    g_textures = new std::map<uint32_t, int32_t>();
    g_memoryInitialized = true;
}

namespace {

// Writes the record of a fresh system block (header first) and charges it;
// the caller's block, or null when there was no memory or no record.
[[gnu::always_inline]] inline void* RecordNewBlock(void* raw, unsigned int n, unsigned int room, const char* file,
                                                   int line, int32_t* counter)
{
    if (!raw) [[unlikely]]
        return nullptr;
    void* block = BlockOf(raw);
    if (!g_memoryBlocks->Insert(BlockRegistry::Key(block))) [[unlikely]] {
        // Without a record the block could never be released correctly.
        std::free(raw);
        return nullptr;
    }
    ::new (raw) SBlockHeader{counter, static_cast<int32_t>(n), line, file, room};
    ExposeBlock(block, n, room);
    if (counter)
        AddToCounter(counter, n);
    return block;
}

// Everything but the common case: refused and reported sizes, nested
// requests, the lazy set-up and the failure hook.
[[gnu::noinline]] void* CustomAllocSlow(unsigned int size, const char* file, int line, int32_t* counter,
                                        bool zeroed = false)
{
    if (SizeRefused(size, "CustomAlloc", file, line))
        return nullptr;
    unsigned int n = NormaliseSize(size);
    void* (*system)(size_t) = zeroed ? SystemCalloc : SystemMalloc;
    if (g_iIsInCustomAlloc != 0)
        return system(n);
    g_iIsInCustomAlloc = 1;
    LazySetup();
    if (n > 50000)
        std::printf("CustomAlloc(): size = %d;  file %s, line %d\n", static_cast<int>(n), Text(file), line);
    unsigned int room = RoomFor(n);
    void* block = RecordNewBlock(system(sizeof(SBlockHeader) + room), n, room, file, line, counter);
    g_iIsInCustomAlloc = 0;
    return block;
}

// What only the slow path handles: sizes that are reported (over 50000 after
// rounding), nested requests, the lazy set-up and the failure hook.
bool NeedsSlowPath(unsigned int size)
{
    return size > 49997 || g_iIsInCustomAlloc != 0 || !g_memoryInitialized || s_iFailCountdown >= 0;
}

} // namespace

void* CustomAlloc(unsigned int size, const char* file, int line, int32_t* counter)
{
    if (NeedsSlowPath(size)) [[unlikely]]
        return CustomAllocSlow(size, file, line, counter);
    unsigned int n = NormaliseSize(size);
    g_iIsInCustomAlloc = 1;
    void* raw = nullptr;
    unsigned int room = n;
    if (s_bFreeCacheOn && n <= FreeBlockCache::kMaxRoom) {
        unsigned int cls = FreeBlockCache::ClassFor(n);
        room = FreeBlockCache::RoomOf(cls);
        if ((raw = s_cFreeBlocks.Take(cls)) != nullptr)
            room = static_cast<SBlockHeader*>(raw)->room;
    }
    if (!raw)
        raw = std::malloc(sizeof(SBlockHeader) + room);
    void* block = RecordNewBlock(raw, n, room, file, line, counter);
    g_iIsInCustomAlloc = 0;
    return block;
}

// Small blocks, which may come from the free-block cache, are cleared here;
// the rest come zeroed from the system heap.
void* CustomAllocZeroed(unsigned int size, const char* file, int line, int32_t* counter)
{
    if (NeedsSlowPath(size))
        return CustomAllocSlow(size, file, line, counter, true);
    void* block = CustomAlloc(size, file, line, counter);
    if (block)
        std::memset(block, 0, size);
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
        std::printf("CustomRealloc(): size = %d;  file %s, line %d\n", static_cast<int>(n), Text(file), line);
    // As in CustomFree: overlap loading the header with the registry search.
    __builtin_prefetch(static_cast<char*>(block) - sizeof(SBlockHeader));
    // A tracked block is always reallocated with its header, even when
    // nested: the system heap does not know its start.
    if (!IsTracked(block))
        return SystemRealloc(block, n);
    ++g_iIsInCustomAlloc;
    const MemoryBlockInfo old = HeaderOf(block)->Info();
    const unsigned int room = RoomFor(n);
    // The system heap copies the old room whole, poisoned tail included.
    HOMLINGS_UNPOISON(block, HeaderOf(block)->room);
    void* raw = SystemRealloc(HeaderOf(block), sizeof(SBlockHeader) + room);
    if (!raw) {
        // The old block is still live: keep its record and charge.
        ExposeBlock(block, static_cast<unsigned int>(old.size), HeaderOf(block)->room);
        --g_iIsInCustomAlloc;
        return nullptr;
    }
    void* moved = BlockOf(raw);
    if (moved != block) {
        g_memoryBlocks->Erase(BlockRegistry::Key(block));
        if (!g_memoryBlocks->Insert(BlockRegistry::Key(moved))) {
            // The registry could not grow: hand the block out untracked,
            // without its header, as a nested request would have been.
            std::memmove(raw, moved, n);
            void* shrunk = std::realloc(raw, n);
            if (old.counter)
                AddToCounter(old.counter, -static_cast<int64_t>(old.size));
            --g_iIsInCustomAlloc;
            return shrunk ? shrunk : raw;
        }
    }
    // The block keeps the file, line and category of its first allocation.
    static_cast<SBlockHeader*>(raw)->size = static_cast<int32_t>(n);
    static_cast<SBlockHeader*>(raw)->room = room;
    ExposeBlock(moved, n, room);
    if (old.counter)
        AddToCounter(old.counter, static_cast<int64_t>(n) - old.size);
    --g_iIsInCustomAlloc;
    return moved;
}

void CustomFree(void* block)
{
    if (!block)
        return;
    // Start loading the header while the registry is searched; a prefetch
    // never faults, even when the block turns out to have no header.
    __builtin_prefetch(static_cast<char*>(block) - sizeof(SBlockHeader));
    if (!g_memoryInitialized || !g_memoryBlocks->Erase(BlockRegistry::Key(block))) {
        std::free(block);
        return;
    }
    SBlockHeader* header = HeaderOf(block);
    int32_t* counter = header->counter;
    int32_t size = header->size;
    ReleaseRaw(header);
    ++g_iIsInCustomAlloc;
    if (counter)
        AddToCounter(counter, -static_cast<int64_t>(size));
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

void* SwfAllocZeroed(unsigned int size, swf::MemHint)
{
    return CustomAllocZeroed(size, "SwfRt", 0, &g_memorySWFAllocSize);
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
    // Walks every record in address order and reports nothing.
    WalkMemoryBlocks([](const void*, const MemoryBlockInfo&, void*) {}, nullptr);
}

bool GetMemoryBlockInfo(const void* block, MemoryBlockInfo& info)
{
    void* b = const_cast<void*>(block);
    if (!block || !IsTracked(b))
        return false;
    info = HeaderOf(b)->Info();
    return true;
}

int GetMemoryBlockCount()
{
    return g_memoryInitialized ? static_cast<int>(g_memoryBlocks->Size()) : 0;
}

void WalkMemoryBlocks(MemoryBlockVisitor visit, void* user)
{
    if (!g_memoryInitialized)
        return;
    size_t n = 0;
    uintptr_t* keys = g_memoryBlocks->SortedKeys(n);
    if (!keys)
        return;
    // Copy the records out first: a visitor may allocate or release blocks.
    auto* records = static_cast<MemoryBlockInfo*>(std::malloc(n * sizeof(MemoryBlockInfo)));
    if (records) {
        for (size_t i = 0; i < n; ++i)
            records[i] = HeaderOf(reinterpret_cast<void*>(keys[i]))->Info();
        for (size_t i = 0; i < n; ++i)
            visit(reinterpret_cast<const void*>(keys[i]), records[i], user);
        std::free(records);
    }
    std::free(keys);
}

char* MakeFileString(const char* name)
{
    size_t len = std::strlen(name);
    char* s = new char[len + 13];
    std::memcpy(s, "file buffer:", 12);
    std::memcpy(s + 12, name, len + 1);
    return s;
}
