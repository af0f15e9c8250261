#pragma once
// execute_tag: one entry of a frame's tag list (display-list changes and
// actions). A playing clip calls execute when it reaches the frame,
// execute_state when it rebuilds the frame while seeking, and
// execute_state_reverse when it undoes the frame on a backward jump.
#include <cstddef>

#include "swf/swfrt_alloc.h"

namespace swfrt {

class character;

class execute_tag {
public:
    execute_tag() = default;
    virtual ~execute_tag() = default;
    execute_tag(const execute_tag&) = delete;
    execute_tag& operator=(const execute_tag&) = delete;

    virtual void execute(character*) {}
    virtual void execute_state(character*) {}
    virtual void execute_state_reverse(character* target, int /*frame*/) { execute_state(target); }
    virtual bool is_remove_tag() const { return false; }
    virtual bool is_action_tag() const { return false; }
    // Depth in the upper 16 bits and the id in the lower ones for tags that
    // place or replace a character; -1 for all others.
    virtual int get_depth_id_of_replace_or_add_tag() const { return -1; }
    virtual int get_depth() const { return -1; }
    virtual int get_action_offset() const { return -1; }
    virtual bool is_place_tag() const { return false; }

    static void* operator new(std::size_t size) { return swf_alloc_checked(size); }
    static void* operator new(std::size_t size, swf::MemHint hint) { return swf_alloc_checked(size, hint); }
    static void* operator new(std::size_t, void* where) { return where; }
    static void operator delete(void* block) { swf_free(block); }
    static void operator delete(void* block, swf::MemHint) { swf_free(block); }
    static void operator delete(void*, void*) {}
};

} // namespace swfrt
