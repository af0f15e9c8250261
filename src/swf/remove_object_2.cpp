/*
 * Turns a remove tag into a frame action and adds it to the movie definition. Run forward, the
 * action takes an object off its depth; run in reverse, it executes the earlier tag that had
 * filled that depth.
 */
#include "swf/remove_object_2.h"

#include "swf/character.h"
#include "swf/movie_definition.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loaders.h"

namespace swfrt {

void remove_object_2::read(stream* in, int tag_code)
{
    // The id comes before the depth in the stream and is present for code 5 alone; otherwise m_id
    // stays -1.
    if (tag_code == 5)
        m_id = in->read_u16();
    m_depth = in->read_u16();
}

void remove_object_2::execute(character* target)
{
    target->remove_display_object(m_depth, m_id);
}

void remove_object_2::execute_state_reverse(character* target, int frame)
{
    if (execute_tag* previous = target->find_previous_replace_or_add_tag(frame, m_depth, m_id))
        previous->execute_state(target);
    else
        log_error("reverse REMOVE can't find previous replace or add tag(%d, %d)\n", frame, m_depth);
}

void remove_object_2_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    remove_object_2* tag = new (swf::MEMHINT_DEFAULT) remove_object_2();
    tag->read(in, tag_code);
    def->add_execute_tag(tag);
}

} // namespace swfrt
