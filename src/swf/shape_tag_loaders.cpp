// DefineShape, DefineShape2, DefineShape3 and DefineShape4; DefineMorphShape
// and DefineMorphShape2.
#include "swf/morph2_character_def.h"
#include "swf/movie_definition.h"
#include "swf/shape_character_def.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loaders.h"

namespace swfrt {

void define_shape_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    const int id = in->read_u16();
    // The pointer holds no reference here, so it must not be used after add_character: a sprite's
    // add_character drops what it is given.
    shape_character_def* shape = new (swf::MEMHINT_DEFAULT) shape_character_def(def->get_player());
    shape->set_id(id);
    shape->read(in, tag_code, true, def);
    def->add_character(id, shape);
}

void define_morph_shape_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    const int id = in->read_u16();
    // The holder keeps one reference through read and add_character, so the definition stays alive
    // until the function returns even when it is refused.
    smart_ptr<morph2_character_def> morph(new (swf::MEMHINT_DEFAULT) morph2_character_def(def->get_player()));
    morph->set_id(id);
    morph->read(in, tag_code, true, def);
    def->add_character(id, morph.get_ptr());
}

} // namespace swfrt
