/*
 * Raises two malloc thresholds on the first call and remembers whether both took.
 */
#include "platform/HeapRetention.h"

#include <malloc.h>

namespace platform {

bool KeepFreedHeap()
{
    static const bool s_kept = mallopt(M_MMAP_THRESHOLD, kHeapMapThreshold) == 1
        && mallopt(M_TRIM_THRESHOLD, kHeapTrimThreshold) == 1;
    return s_kept;
}

} // namespace platform
