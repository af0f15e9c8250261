// The font tags: DefineFont 1 to 3 make fonts, DefineFontInfo and
// DefineFontAlignZones complete the font of their id.
#include "swf/font.h"
#include "swf/movie_definition.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loaders.h"

namespace swfrt {

void define_font_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    const int id = in->read_u16();
    // The id goes in first, so the font already knows its own id while read parses the rest of the
    // tag.
    font* f = new (swf::MEMHINT_DEFAULT) font(def->get_player());
    f->set_id(id);
    // Holds a reference during the whole load, so one taken and dropped inside read or add_font
    // cannot destroy f while it is still in use.
    smart_ptr<font> keep(f);
    f->read(in, tag_code, def);
    def->add_font(id, f);
}

void define_font_info_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    const int id = in->read_u16();
    // Only a font defined by an earlier tag can be completed; for an unknown id the body stays
    // unread here.
    if (font* f = def->get_font(id))
        f->read_font_info(in, tag_code);
    else
        log_error("define_font_info_loader: can't find font w/ id %d\n", id);
}

void define_font_alignzones(stream* in, int tag_code, movie_definition_sub* def)
{
    const int id = in->read_u16();
    // Zones need their font in the dictionary first, as the font info does.
    if (font* f = def->get_font(id))
        f->read_font_alignzones(in, tag_code);
    else
        log_error("define_font_alignzones: can't find font w/ id %d\n", id);
}

} // namespace swfrt
