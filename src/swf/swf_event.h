#pragma once
// swf_event: one clip event of a place tag: the event and the script
// function that handles it.
#include "swf/as_value.h"
#include "swf/swfrt_alloc.h"
#include "swf/swfrt_event_id.h"

namespace swfrt {

struct swf_event {
    event_id m_event;
    as_value m_method;

    static void* operator new(std::size_t size) { return swf_alloc_checked(size); }
    static void* operator new(std::size_t size, swf::MemHint hint) { return swf_alloc_checked(size, hint); }
    static void operator delete(void* block) { swf_free(block); }
    static void operator delete(void* block, swf::MemHint) { swf_free(block); }
};

} // namespace swfrt
