// DefineButton, DefineButton2 and DefineButtonSound.
#include "swf/button_character_def.h"
#include "swf/movie_definition.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loaders.h"

namespace swfrt {

// The id is taken off here because the definition's read starts after it. The local reference
// holds the button while it is read, and it is registered only once its records are complete.
void button_character_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    const int id = in->read_u16();
    smart_ptr<button_character_definition> button(
        new (swf::MEMHINT_DEFAULT) button_character_definition(def->get_player()));
    button->set_id(id);
    button->read(in, tag_code, def);
    def->add_character(id, button.get_ptr());
}

// Adds to a button that is registered already, so a sound tag that comes before its button is
// skipped. The type check is what makes the static_cast below valid.
void button_sound_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    const int id = in->read_u16();
    character_def* target = def->get_character_def(id);
    // Sounds for an id that is no button have nowhere to go.
    if (!target || !target->is(AS_BUTTON_DEF)) {
        log_error("button_sound_loader: character %d is not a button; tag skipped\n", id);
        return;
    }
    static_cast<button_character_definition*>(target)->read(in, tag_code, def);
}

} // namespace swfrt
