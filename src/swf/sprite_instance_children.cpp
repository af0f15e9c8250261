// Children that clips make while the movie runs: attached and empty clips,
// the drawing canvas, copies and replacements.
#include "swf/canvas.h"
#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/root.h"
#include "swf/sprite_definition.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_log.h"

namespace swfrt {

namespace {

// A new child's own copies of the placement of another character, so that
// it never points into a record that dies before it.
void copy_placement(character* to, const character* from)
{
    to->set_cxform(from->get_cxform());
    to->set_matrix(from->get_matrix());
    to->set_effect(from->get_effect());
}

} // namespace

// Returns null when the name is not exported, is exported as something other than a sprite
// definition, or when a limit is reached. The result is a borrowed pointer, since the local
// smart_ptr lets go on return.
sprite_instance* sprite_instance::attach_movie(const vx_string& export_name, const vx_string& name, int depth)
{
    character_def* resource = find_exported_resource(export_name);
    if (!resource || !resource->is(AS_SPRITE_DEFINITION))
        return nullptr;
    player* owner = get_player();
    // Both limits are tested before anything is allocated, so a refused attach leaves the display
    // list as it was. Without a player only the nesting limit applies.
    if (nesting() >= k_max_nesting || (owner && owner->get_character_count() >= player::k_max_characters)) {
        log_error("sprite::attach_movie(): '%s' refused, the display tree is too large\n", export_name.c_str());
        return nullptr;
    }
    smart_ptr<sprite_instance> child(new (swf::MEMHINT_DEFAULT) sprite_instance(
        owner, static_cast<sprite_definition*>(resource), get_root(), this, -1));
    child->set_name(name);
    m_display_list.add_display_object(child.get_ptr(), depth, true, nullptr, nullptr, nullptr, 0.0f, 0);
    // The attaching clip's placement, not identity.
    copy_placement(child.get_ptr(), this);
    // The first advance comes last, so that it runs on a clip that already has its name, depth and
    // placement.
    child->advance(1.0f);
    return child.get_ptr();
}

// Gives the clip a new definition of its own instead of an exported one. Unlike attach_movie() it
// copies no placement and does not advance the child here. A null name becomes the empty string.
character* sprite_instance::add_empty_movieclip(const char* name, int depth)
{
    player* owner = get_player();
    smart_ptr<sprite_definition> empty(new (swf::MEMHINT_DEFAULT) sprite_definition(owner, nullptr));
    smart_ptr<sprite_instance> child(
        new (swf::MEMHINT_DEFAULT) sprite_instance(owner, empty.get_ptr(), get_root(), this, 0));
    child->set_name(vx_string(name ? name : ""));
    m_display_list.add_display_object(child.get_ptr(), depth, true, nullptr, nullptr, nullptr, 0.0f, 0);
    return child.get_ptr();
}

// The canvas is made on the first call and placed at the highest depth of that moment; later calls
// find it through m_canvas. The result is the definition that holds the drawing, not the character
// in the display list.
canvas* sprite_instance::get_canvas()
{
    if (!m_canvas) {
        smart_ptr<canvas> shape(new (swf::MEMHINT_DEFAULT) canvas(get_player()));
        m_canvas = shape->create_character_instance(this, -1);
        m_display_list.add_display_object(m_canvas.get_ptr(), get_highest_depth(), true, nullptr, nullptr, nullptr,
                                          0.0f, 0);
        copy_placement(m_canvas.get_ptr(), this);
    }
    character_def* def = m_canvas->get_character_def();
    return def && def->is(AS_CANVAS) ? static_cast<canvas*>(def) : nullptr;
}

void sprite_instance::clear_canvas()
{
    if (!m_canvas)
        return;
    // The list entry goes first, as m_canvas is needed to name it. The next get_canvas() starts
    // again with a new canvas.
    m_display_list.remove_display_object(m_canvas.get_ptr());
    m_canvas = nullptr;
}

// The copy becomes a sibling: it is created under this clip's parent and entered in the parent's
// display list. A clip without a sprite parent therefore cannot be cloned.
sprite_instance* sprite_instance::clone_display_object(const vx_string& name, int depth)
{
    character* parent = get_parent();
    if (!parent || !parent->is(AS_SPRITE)) {
        log_error("can't clone _root\n");
        return nullptr;
    }
    sprite_instance* parent_sprite = static_cast<sprite_instance*>(parent);
    // A loaded movie keeps its id; every other copy, an attached clip's
    // among them, plays the same definition under id 0.
    const int id = get_id() == -1 && m_def->is(AS_MOVIE_DEF_IMPL) ? -1 : 0;
    smart_ptr<sprite_instance> copy(
        new (swf::MEMHINT_DEFAULT) sprite_instance(get_player(), m_def.get_ptr(), get_root(), parent, id));
    // m_canvas is tested directly because get_canvas() would create a canvas on a clip that has
    // none. On the copy that creation is wanted, and the assignment then fills the new canvas from
    // this one.
    if (m_canvas) {
        canvas* source = get_canvas();
        canvas* target = copy->get_canvas();
        if (source && target)
            *target = *source;
    }
    copy->set_name(name);
    parent_sprite->get_display_list().add_display_object(copy.get_ptr(), depth, true, nullptr, nullptr, nullptr,
                                                         get_ratio(), get_clip_depth());
    copy_placement(copy.get_ptr(), this);
    // The placement was written after the copy entered the list, so world transforms computed
    // before that no longer hold.
    copy->set_world_matrix_stale();
    copy->set_world_cxform_stale();
    copy_to(copy.get_ptr());
    return copy.get_ptr();
}

// The new character takes over name, depth, ratio, clip depth and placement. On a null return the
// old clip is still in its place.
character* sprite_instance::replace_me(character_def* def)
{
    character* parent = get_parent();
    if (!parent) {
        log_error("character can't replace _root\n");
        return nullptr;
    }
    if (!def || !parent->is(AS_SPRITE))
        return nullptr;
    // The display list may hold the last reference to this clip, and copy_placement() still reads
    // from it after the replacement.
    smart_ptr<sprite_instance> keep(this);
    smart_ptr<character> ch(def->create_character_instance(parent, 0));
    if (!ch)
        return nullptr;
    ch->set_name(get_name());
    static_cast<sprite_instance*>(parent)->get_display_list().replace_display_object(
        ch.get_ptr(), get_depth(), nullptr, nullptr, nullptr, get_ratio(), get_clip_depth());
    copy_placement(ch.get_ptr(), this);
    return ch.get_ptr();
}

// A clip without a parent is the root movie, so here the player's whole root is exchanged and the
// new root movie returned. Below the root it works like the other overload.
character* sprite_instance::replace_me(movie_definition* def)
{
    if (!def || !def->is(AS_MOVIE_DEF_IMPL))
        return nullptr;
    movie_def_impl* movie = static_cast<movie_def_impl*>(def);
    character* parent = get_parent();
    if (!parent) {
        smart_ptr<root> new_root = movie->create_instance();
        player* owner = get_player();
        if (!new_root || !owner)
            return nullptr;
        owner->set_root(new_root.get_ptr());
        return new_root->get_root_movie();
    }
    if (!parent->is(AS_SPRITE))
        return nullptr;
    smart_ptr<sprite_instance> keep(this);
    // Id -1 together with a movie definition is the pair clone_display_object() looks for when it
    // lets a copy keep its id.
    smart_ptr<sprite_instance> ch(new (swf::MEMHINT_DEFAULT) sprite_instance(get_player(), movie, get_root(), parent, -1));
    ch->set_name(get_name());
    static_cast<sprite_instance*>(parent)->get_display_list().replace_display_object(
        ch.get_ptr(), get_depth(), nullptr, nullptr, nullptr, get_ratio(), get_clip_depth());
    copy_placement(ch.get_ptr(), this);
    return ch.get_ptr();
}

} // namespace swfrt
