/*
 * Queues a frame's script on the clip instead of running it at once, and turns script tags into
 * do_action objects that the definition being loaded stores.
 */
#include "swf/do_action.h"

#include "swf/character.h"
#include "swf/movie_definition.h"
#include "swf/swfrt_stream.h"

namespace swfrt {

void do_action::execute(character* target)
{
    if (target)
        target->add_action_buffer(&m_buffer);
}

void do_action_loader(stream* in, int, movie_definition_sub* def)
{
    do_action* tag = new (swf::MEMHINT_DEFAULT) do_action();
    tag->read(in);
    def->add_execute_tag(tag);
}

void do_init_action_loader(stream* in, int, movie_definition_sub* def)
{
    // The sprite id stands before the actions, so it is taken off first.
    const int sprite_id = in->read_u16();
    do_action* tag = new (swf::MEMHINT_DEFAULT) do_action();
    tag->read(in);
    def->add_init_action(sprite_id, tag);
}

} // namespace swfrt
