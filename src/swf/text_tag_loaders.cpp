// DefineText and DefineText2: static text definitions.
#include "swf/movie_definition.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loaders.h"
#include "swf/text_character_def.h"

namespace swfrt {

void define_text_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    const int id = in->read_u16();
    text_character_def* text = new (swf::MEMHINT_DEFAULT) text_character_def(def->get_player());
    text->set_id(id);
    // keep holds a reference until the function returns, so that the raw pointer text stays valid
    // through read and add_character.
    smart_ptr<text_character_def> keep(text);
    text->set_owning_movie(def);
    text->read(in, tag_code, def);
    def->add_character(id, text);
}

} // namespace swfrt
