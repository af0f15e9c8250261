/*
 * Stores execute tags by frame number in lists that reach only as far as the highest frame filled,
 * and deletes the tags on clear.
 */
#include "swf/frame_tag_lists.h"

#include "swf/execute_tag.h"

namespace swfrt {

bool frame_tag_lists::add(int frame, execute_tag* tag)
{
    if (frame < 0 || frame >= m_frame_count || !tag)
        return false;
    // With 100 frames declared, a first tag for frame 5 makes six lists.
    if (frame >= m_frames.size())
        m_frames.resize(frame + 1);
    m_frames[frame].push_back(tag);
    m_any = true;
    return true;
}

const array<execute_tag*>& frame_tag_lists::get(int frame) const
{
    // A static list, so the returned reference outlives the call.
    static const array<execute_tag*> s_none;
    if (frame < 0 || frame >= m_frames.size())
        return s_none;
    return m_frames[frame];
}

void frame_tag_lists::clear()
{
    for (array<execute_tag*>& frame : m_frames) {
        for (execute_tag* tag : frame)
            delete tag;
        frame.release_buffer();
    }
    m_frames.release_buffer();
    m_any = false;
}

} // namespace swfrt
