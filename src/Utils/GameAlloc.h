#pragma once
// Tracked allocation: every block handed out here is recorded with its size,
// source file and line and the category counter that pays for it.
//
// The record sits in a header just before the block; the block registry
// knows which blocks have one. A tracked block must therefore only be
// released through GameFree/SwfFree/CustomFree or delete, and resized
// through GameRealloc/CustomRealloc, never with free() or realloc().
#include <cstdint>

#include "Utils/SwfMemHint.h"

struct MemoryBlockInfo {
    const char* file;   // not copied; must outlive the block
    int32_t line;
    int32_t size;       // bytes obtained, a multiple of 4, at least 4
    int32_t* counter;   // category charged, or null
};

extern int32_t g_memoryAllocSize;
extern int32_t g_memorySWFAllocSize;
extern int32_t g_memoryTextureAllocSize;
extern int32_t g_memoryIRRAllocSize;
extern bool g_memoryInitialized;
extern int32_t g_iIsInCustomAlloc;

void* GameAlloc(unsigned int size, const char* file, int line);
void* GameRealloc(void* block, unsigned int size, const char* file, int line);
void GameFree(void* block);

void* SwfAlloc(unsigned int size, swf::MemHint hint);
void* SwfAlloc(unsigned int size, swf::MemHint hint, const char* file, int line);
void* SwfAllocZeroed(unsigned int size, swf::MemHint hint);
void SwfFree(void* block);

void* CustomAlloc(unsigned int size, const char* file, int line, int32_t* counter);
// CustomAlloc whose block reads as zeros.
void* CustomAllocZeroed(unsigned int size, const char* file, int line, int32_t* counter);
void* CustomRealloc(void* block, unsigned int size, const char* file, int line, int32_t* counter);
void CustomFree(void* block);

void RegisterTexture(int id, int format, int type, int width, int height);
void UnregisterTexture(int id);

int GetGameMemoryUsage();
int GetSWFMemoryUsage();
int GetTextureMemoryUsage();
int GetTotalMemoryUsage();

void InitMemory();
void DebugDisplayUsage(const char* label);
void DebugDisplayLeaks(const char* label);

// "file buffer:" followed by the name; released by the caller with delete[].
char* MakeFileString(const char* name);

// Inspection for tests and tools: the record of a tracked block, the number
// of live records, and a walk over all records in ascending address order.
bool GetMemoryBlockInfo(const void* block, MemoryBlockInfo& info);
int GetMemoryBlockCount();
int GetTextureSize(int id);  // -1 when the id is not registered
using MemoryBlockVisitor = void (*)(const void* block, const MemoryBlockInfo& info, void* user);
void WalkMemoryBlocks(MemoryBlockVisitor visit, void* user);

// Test hook (fault injection): after this many further system-heap requests
// through the entry points succeed, every request fails (returns null) until
// the hook is reset with -1.
void SetAllocFailureCountdown(int succeeding);

// Released small blocks are kept for reuse (on by default, off under
// AddressSanitizer). Switching the cache off returns every kept block to the
// system heap. Kept blocks are neither charged nor recorded.
void SetFreeBlockCacheEnabled(bool on);
bool IsFreeBlockCacheEnabled();
int GetFreeBlockCacheCount();

// Largest request the allocator accepts; above it the entry points report the
// request and return null instead of wrapping the size when rounding it.
constexpr unsigned int kMaxTrackedAllocSize = 0x7FFFFFF0u;
