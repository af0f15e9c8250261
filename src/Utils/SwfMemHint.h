#pragma once
// Allocation hint that the SWF runtime passes with every allocation. The
// tracked allocator never reads it.
namespace swf {
enum MemHint {
    MEMHINT_DEFAULT = 0,
};
}
