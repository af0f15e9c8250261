#pragma once
// Mesa's software renderer allocates its binning memory for every frame and
// frees it at the frame's end. With the C library's default thresholds the
// freed top of the heap goes back to the kernel and the large blocks come
// and go as mappings, so every frame page-faults its memory in afresh: most
// of a frame's cost on a virtual machine. Keeping freed memory for the next
// frame costs at most the thresholds below in idle heap.

namespace platform {

// Blocks up to this size come from the heap, not from their own mapping.
constexpr int kHeapMapThreshold = 32 << 20;
// Free memory at the top of the heap is kept up to this size.
constexpr int kHeapTrimThreshold = 64 << 20;

// Sets both thresholds once per process; true when the allocator took them
// (a sanitizer's allocator ignores them).
bool KeepFreedHeap();

} // namespace platform
