#pragma once
// as_array: the ActionScript Array, a plain object whose elements are
// members named by their decimal index. Its size counts every visible
// member. It has a constructor, toString, push, pop and a read-only length.
#include "swf/swfrt_object.h"

namespace swfrt {

class as_array : public as_object {
public:
    // The single-argument constructor makes at most this many elements.
    static constexpr int k_max_initial_length = 1 << 14;

    explicit as_array(player* owner);

    bool is(int class_id) const override { return class_id == AS_ARRAY || class_id == AS_OBJECT; }
    // The visible members' texts joined by commas, ordered by name
    // ignoring case; an array met again while it is converted (it contains
    // itself) gives the empty text there.
    const char* to_string() override;
    // The array methods first, then the members.
    bool get_member(const vx_stringi& name, as_value* out) override;

    int size() const;
    void push(const as_value& value);
    // The last element into out, removed; nothing when there is none.
    void pop(as_value* out);
    void erase(const vx_stringi& name);

private:
    vx_string m_string_value;
    bool m_converting = false;
};

// The global "Array"; with the argument count and first index both -1 it
// takes an array literal's count and elements off the stack.
void as_global_array_ctor(const fn_call& fn);
void as_array_tostring(const fn_call& fn);
void as_array_push(const fn_call& fn);
void as_array_pop(const fn_call& fn);
void as_array_length(const fn_call& fn);

} // namespace swfrt
