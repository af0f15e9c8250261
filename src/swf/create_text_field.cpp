/*
 * Builds an edit text definition on the spot, instances it under the parent clip and hands the
 * field to that clip's display list, whose reference keeps it alive after the local smart pointers
 * go.
 */
#include "swf/create_text_field.h"

#include "swf/edit_text_character.h"
#include "swf/edit_text_character_def.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_alloc.h"

namespace swfrt {

character* create_text_field(sprite_instance* parent, const char* name, int depth, int x, int y, int width,
                             int height)
{
    if (!parent)
        return nullptr;
    player* owner = parent->get_player();
    smart_ptr<edit_text_character_def> def(new (swf::MEMHINT_DEFAULT) edit_text_character_def(owner, width, height));
    smart_ptr<character> field(def->create_character_instance(parent, 0));
    field->set_name(vx_string(name ? name : ""));
    parent->get_display_list().add_display_object(field.get_ptr(), depth, true, nullptr, nullptr, nullptr, 0.0f, 0);
    matrix m;
    // Pixels become twips, so x = 10 gives 200. This has to follow add_display_object, which
    // resets the matrix to identity.
    m.m_[0][2] = static_cast<float>(x) * 20.0f;
    m.m_[1][2] = static_cast<float>(y) * 20.0f;
    field->set_matrix(m);
    return field.get_ptr();
}

} // namespace swfrt
