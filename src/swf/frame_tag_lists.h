#pragma once
// frame_tag_lists: one list of execute tags per frame of a timeline, owning
// the tags. Lists are made as frames receive tags, so a file that declares
// many frames but fills few costs little; a frame that never got a tag
// reads as an empty list.
#include "swf/container_array.h"

namespace swfrt {

class execute_tag;

class frame_tag_lists {
public:
    frame_tag_lists() = default;
    ~frame_tag_lists() { clear(); }
    frame_tag_lists(const frame_tag_lists&) = delete;
    frame_tag_lists& operator=(const frame_tag_lists&) = delete;

    // Frames 0 .. count - 1 exist; existing tags are kept.
    void set_frame_count(int count) { m_frame_count = count < 0 ? 0 : count; }
    int get_frame_count() const { return m_frame_count; }

    // Appends and takes the tag over; false (the tag not taken) for a frame
    // outside the timeline.
    bool add(int frame, execute_tag* tag);
    // The frame's tags; empty outside the timeline.
    const array<execute_tag*>& get(int frame) const;
    bool has_any() const { return m_any; }
    // Destroys every tag.
    void clear();

private:
    array<array<execute_tag*>> m_frames;
    int m_frame_count = 0;
    bool m_any = false;
};

} // namespace swfrt
