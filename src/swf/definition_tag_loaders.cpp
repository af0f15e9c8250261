// The tags that define sprites, name frames, scenes and classes, and the
// font side tags whose fonts the movie already holds.
#include "swf/font.h"
#include "swf/movie_definition.h"
#include "swf/sprite_definition.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loaders.h"

namespace swfrt {

// The sprite gets its id before it reads its body from the same stream, and joins def only after
// read has returned, so def does not yet hold it while its own content is being read.
void sprite_loader(stream* in, int, movie_definition_sub* def)
{
    const int id = in->read_u16();
    sprite_definition* sprite = new (swf::MEMHINT_DEFAULT) sprite_definition(def->get_player(), def);
    sprite->set_id(id);
    sprite->read(in);
    def->add_character(id, sprite);
}

void frame_label_loader(stream* in, int, movie_definition_sub* def)
{
    vx_string label;
    in->read_string(&label);
    def->add_frame_name(label.c_str());
}

void define_scene_loader(stream* in, int, movie_definition_sub* def)
{
    const int end = in->get_tag_end_position();
    const int scenes = in->read_vu32();
    // The count comes from the file, so the tag end bounds the loop as well; a count larger than
    // the tag stops there. The scenes must be consumed first, as the label count follows directly
    // behind them.
    for (int i = 0; i < scenes && in->get_position() < end; ++i) {
        const int frame = in->read_vu32();
        vx_string name;
        in->read_string(&name);
        def->add_scene(frame, name);
    }
    const int labels = in->read_vu32();
    for (int i = 0; i < labels && in->get_position() < end; ++i) {
        const int frame = in->read_vu32();
        vx_string name;
        in->read_string(&name);
        def->add_frame_label(frame, name);
    }
}

void symbol_class_loader(stream* in, int, movie_definition_sub* def)
{
    const int end = in->get_tag_end_position();
    const int count = in->read_u16();
    for (int i = 0; i < count && in->get_position() < end; ++i) {
        const int id = in->read_u16();
        vx_string name;
        in->read_string(&name);
        def->add_symbol_class(id, name);
    }
}

// Gives a font that def already holds its name and clears its italic and bold flags. The second
// string is read but not used, and an id without a font is passed over silently.
void define_font_name(stream* in, int, movie_definition_sub* def)
{
    const int id = in->read_u16();
    vx_string name;
    in->read_string(&name);
    vx_string notice;
    in->read_string(&notice);
    if (font* f = def->get_font(id)) {
        f->set_name(name);
        f->set_italic(false);
        f->set_bold(false);
    }
}

// Only the id is read here. The text definition reads the rest of the tag itself and gets tag_code
// to know which tag it is in.
void define_csm_textsetting_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    const int id = in->read_u16();
    if (character_def* text = def->get_character_def(id))
        text->csm_textsetting(in, tag_code);
    else
        log_error("define_csm_textsetting_loader: can't find text w/ id %d\n", id);
}

} // namespace swfrt
