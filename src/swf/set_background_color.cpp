/*
 * Reads the tag's colour into an action queued on the definition; executing it passes the colour
 * on with the target's present alpha.
 */
#include "swf/set_background_color.h"

#include "swf/character.h"
#include "swf/movie_definition.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loaders.h"

namespace swfrt {

void set_background_color::read(stream* in)
{
    m_color.read_rgb(in);
}

void set_background_color::execute(character* target)
{
    // Adding 0.5 makes the cast round to nearest: an alpha of 0.5 becomes 128.
    m_color.m_a = static_cast<uint8_t>(static_cast<int>(0.5f + 255.0f * target->get_background_alpha()));
    target->set_background_color(m_color);
}

void set_background_color_loader(stream* in, int, movie_definition_sub* def)
{
    set_background_color* tag = new (swf::MEMHINT_DEFAULT) set_background_color();
    tag->read(in);
    def->add_execute_tag(tag);
}

} // namespace swfrt
