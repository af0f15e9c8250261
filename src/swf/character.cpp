/*
 * Keeps a display object's placement, caches its world transforms and exposes both to scripts as
 * members. A placement starts as pointers to shared parts; the value setters copy a change into
 * the override record and point there, so the shared parts stay untouched. Matrix and colour
 * changes raise a stale flag on the character itself, and the world getters search the parent
 * chain for such flags when asked. Script writes to position, scale, rotation and alpha, like
 * mouse dragging, end in set_matrix() or set_cxform() and so share that invalidation. Mouse state,
 * drag state, root and resource lookups climb from parent to parent.
 */
#include "swf/character.h"

#include <cfloat>
#include <cmath>

#include "swf/character_def.h"
#include "swf/movie_definition.h"
#include "swf/player.h"
#include "swf/render_handler.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_standard_tables.h"

namespace swfrt {

const effect effect::identity{};

namespace {

// 0x42652EE0: one unit below the nearest float to 180 / pi.
constexpr float k_radians_to_degrees = 57.295776f;
constexpr float k_pi = 3.1415927f;

// A negative extent counts as no size. NaN needs its own test because it compares false with
// FLT_MIN and would pass through.
float twips_or_zero(float size)
{
    return (std::isnan(size) || size < FLT_MIN) ? 0.0f : size;
}

// The parent's world matrix, identity without a living parent.
matrix parent_world_matrix(character* parent)
{
    return parent ? parent->get_world_matrix() : matrix::identity;
}

} // namespace

character::character(player* owner, character* parent, int id) : as_object(owner), m_id(id), m_parent(parent)
{
    if (owner)
        owner->count_character(1);
}

character::~character()
{
    // Balances the constructor's count; an object without a player has nothing to adjust.
    if (player* owner = get_player())
        owner->count_character(-1);
    delete m_custom;
}

void character::set_name(const vx_string& name)
{
    m_name = name;
    m_name.get_hashi();
    // The parent's lookup table by exact name is made again.
    if (character* parent = get_parent(); parent && parent->is(AS_SPRITE))
        static_cast<sprite_instance*>(parent)->get_display_list().names_changed();
}

// Once made, the record stays until the destructor, so the placement pointers may point into it.
// Going back to shared parts through the pointer setters leaves it allocated for the next change.
character::custom* character::get_or_make_custom()
{
    if (!m_custom)
        m_custom = new (swf::MEMHINT_DEFAULT) custom();
    return m_custom;
}

void character::set_matrix_ptr(const matrix* m)
{
    // Compares addresses, not values: changing a matrix in place behind the same pointer does not
    // mark the world matrix stale.
    if (m == m_matrix)
        return;
    m_matrix = m;
    m_world_matrix_stale = true;
}

void character::set_cxform_ptr(const cxform* cx)
{
    if (cx == m_cxform)
        return;
    m_cxform = cx;
    m_world_cxform_stale = true;
}

void character::set_matrix(const matrix& m)
{
    custom* own = get_or_make_custom();
    own->m_matrix = m;
    m_matrix = &own->m_matrix;
    // Set without a comparison, since a second override changes the contents while the record's
    // address stays the same.
    m_world_matrix_stale = true;
}

void character::set_cxform(const cxform& cx)
{
    custom* own = get_or_make_custom();
    own->m_cxform = cx;
    m_cxform = &own->m_cxform;
    m_world_cxform_stale = true;
}

void character::set_effect(const effect& e)
{
    custom* own = get_or_make_custom();
    // The argument may be the record's own effect, as get_effect() returns it once overridden. No
    // stale flag is needed because get_blend_mode() walks the ancestors on every call.
    if (&own->m_effect != &e)
        own->m_effect = e;
    m_effect = &own->m_effect;
}

void character::get_mouse_state(int* x, int* y, int* buttons)
{
    if (character* parent = get_parent()) {
        parent->get_mouse_state(x, y, buttons);
        return;
    }
    *x = *y = *buttons = 0;
}

movie_definition* character::get_movie_definition()
{
    character* parent = get_parent();
    return parent ? parent->get_movie_definition() : nullptr;
}

character_def* character::find_exported_resource(const vx_string& name)
{
    character* parent = get_parent();
    return parent ? parent->find_exported_resource(name) : nullptr;
}

const char* character::call_method(const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* result = call_method_args(name, format, args);
    va_end(args);
    return result;
}

void character::get_drag_state(drag_state* state)
{
    // Without a parent the state is left as the caller set it up, so a fresh drag_state keeps its
    // null character and matches nobody.
    if (character* parent = get_parent())
        parent->get_drag_state(state);
}

character* character::get_root_movie()
{
    character* parent = get_parent();
    return parent ? parent->get_root_movie() : nullptr;
}

void character::set_display_callback(display_callback callback, void* user_data)
{
    // The callback shares the override record but leaves the placement pointers alone. Having a
    // record therefore does not mean having an own matrix; has_own_matrix() compares pointers for
    // that reason.
    custom* own = get_or_make_custom();
    own->m_callback = callback;
    own->m_user_data = user_data;
}

void character::do_display_callback()
{
    if (!m_custom || !m_custom->m_callback)
        return;
    render_handler* handler = get_render_handler();
    if (handler)
        handler->begin_display_callback();
    // The state refers to the cached world transforms instead of copying them, so both getters run
    // here to bring the caches up to date before the callback reads them.
    render_state state{this, get_world_matrix(), get_world_cxform()};
    m_custom->m_callback(state, m_custom->m_user_data);
    if (handler)
        handler->end_display_callback();
}

const matrix& character::get_world_matrix()
{
    character* outermost_stale = nullptr;
    // The walk goes to the top even past clean characters, because a setter flags only the
    // character it changes. If A holds B and B holds C, moving A leaves C's flag clear, yet C's
    // world matrix is outdated. The update starts at A. The base update refreshes one cache only,
    // so a class with children must carry the change down in its override.
    for (character* c = this; c; c = c->get_parent()) {
        if (c->m_world_matrix_stale)
            outermost_stale = c;
    }
    if (outermost_stale)
        outermost_stale->update_world_matrix();
    return m_world_matrix;
}

const cxform& character::get_world_cxform()
{
    character* outermost_stale = nullptr;
    for (character* c = this; c; c = c->get_parent()) {
        if (c->m_world_cxform_stale)
            outermost_stale = c;
    }
    if (outermost_stale)
        outermost_stale->update_world_cxform();
    return m_world_cxform;
}

void character::update_world_matrix()
{
    // The parent's matrix comes first and the own placement is concatenated to it; matrix products
    // depend on that order. Called on the outermost stale character, this finds all ancestors
    // clean, so the parent's getter returns its cache.
    m_world_matrix = parent_world_matrix(get_parent());
    m_world_matrix.concatenate(*m_matrix);
    m_world_matrix_stale = false;
}

void character::update_world_cxform()
{
    character* parent = get_parent();
    m_world_cxform = parent ? parent->get_world_cxform() : cxform::identity;
    // The shared identity is recognised by its address, which saves a multiplication for
    // characters without a colour transform.
    if (m_cxform != &cxform::identity)
        m_world_cxform.concatenate(*m_cxform);
    m_world_cxform_stale = false;
}

int character::get_blend_mode() const
{
    int mode = m_effect->m_blend_mode;
    // Each non-zero mode further out replaces the one found so far. Own mode 2, parent 0 and
    // grandparent 4 give 4; with both ancestors at 0 the result is 2.
    for (const character* c = get_parent(); c; c = c->get_parent()) {
        if (c->m_effect->m_blend_mode != 0)
            mode = c->m_effect->m_blend_mode;
    }
    return mode;
}

void character::get_bound(rect* bound)
{
    character_def* def = get_character_def();
    rect local;
    if (def)
        def->get_bound(&local);
    *bound = local;
    // Only the own matrix is applied, so the bound is in the parent's coordinates. Width and
    // height therefore include this character's scale but not its ancestors'.
    m_matrix->transform(bound);
}

float character::get_width()
{
    rect bound;
    get_bound(&bound);
    return twips_or_zero(bound.m_x_max - bound.m_x_min);
}

float character::get_height()
{
    rect bound;
    get_bound(&bound);
    return twips_or_zero(bound.m_y_max - bound.m_y_min);
}

vx_string character::get_target_path() const
{
    // Collected upwards, joined downwards: no recursion over deep trees.
    array<const character*> chain;
    // The loop stops at the character without a parent, so the root's name is left out. An unnamed
    // clip inside "menu" on the root gives "/menu/noname", and the root itself gives "/".
    for (const character* c = this; c->get_parent(); c = c->get_parent())
        chain.push_back(c);
    if (chain.is_empty())
        return vx_string("/");
    vx_string path;
    for (int i = chain.size() - 1; i >= 0; --i) {
        path += "/";
        path += chain[i]->m_name.is_empty() ? vx_string("noname") : chain[i]->m_name;
    }
    return path;
}

bool character::get_member(const vx_stringi& name, as_value* out)
{
    // Members found on the script object win over the built-in ones below.
    if (as_object::get_member(name, out))
        return true;
    const matrix& m = *m_matrix;
    switch (get_standard_member(name)) {
    case M_X:
        out->set_double(m.m_[0][2] / 20.0);
        return true;
    case M_Y:
        out->set_double(m.m_[1][2] / 20.0);
        return true;
    case M_XSCALE:
        out->set_double(m.get_x_scale() * 100.0);
        return true;
    case M_YSCALE:
        out->set_double(m.get_y_scale() * 100.0);
        return true;
    case M_ALPHA:
        out->set_double(m_cxform->alpha_multiplier() * 100.0);
        return true;
    case M_VISIBLE:
        out->set_bool(get_visible());
        return true;
    case M_WIDTH:
        // Twips become whole pixels, dropping the fraction: 1990 twips are 99.5 pixels and read as
        // 99.
        out->set_double(std::trunc(get_width() / 20.0f));
        return true;
    case M_HEIGHT:
        out->set_double(std::trunc(get_height() / 20.0f));
        return true;
    case M_ROTATION:
        out->set_double(m.get_rotation() * k_radians_to_degrees);
        return true;
    case M_TARGET:
        out->set_vx_string(get_target_path());
        return true;
    case M_NAME:
        out->set_vx_string(m_name);
        return true;
    case M_DROPTARGET:
        out->set_string("/_root");
        return true;
    case M_URL:
        out->set_string("swfrt");
        return true;
    case M_HIGHQUALITY:
        out->set_bool(true);
        return true;
    case M_FOCUSRECT:
        out->set_bool(false);
        return true;
    case M_SOUNDBUFTIME:
        out->set_double(0);
        return true;
    case M_XMOUSE:
    case M_YMOUSE: {
        int x = 0;
        int y = 0;
        int buttons = 0;
        get_mouse_state(&x, &y, &buttons);
        point local;
        // The mouse arrives in pixels and the matrices work in twips. With the mouse at x 150
        // (3000 twips) and a clip placed at 1000 twips with scale 2, the local x is (3000 - 1000)
        // / 2 = 1000 twips, read as 50.
        get_world_matrix().transform_by_inverse(&local, point(x * 20.0f, y * 20.0f));
        out->set_double((get_standard_member(name) == M_XMOUSE ? local.m_x : local.m_y) / 20.0);
        return true;
    }
    case M_PARENT:
    case M_DOTDOT:
        out->set_as_object(get_parent());
        return true;
    case M_THIS_UNDERSCORE:
    case M_DOT:
        out->set_as_object(this);
        return true;
    case M_ROOT:
    case M_LEVEL0:
        out->set_as_object(get_root_movie());
        return true;
    case M_GLOBAL:
        out->set_as_object(get_global());
        return true;
    default:
        return false;
    }
}

void character::set_member(const vx_stringi& name, const as_value& value)
{
    switch (get_standard_member(name)) {
    case M_X:
    case M_Y: {
        // Edits a copy, because the current matrix may be the one shared with the place tag.
        // Pixels become twips, so 12.5 is stored as 250.
        matrix m = *m_matrix;
        m.m_[get_standard_member(name) == M_X ? 0 : 1][2] = finite_or_zero(static_cast<float>(value.to_number() * 20.0));
        set_matrix(m);
        return;
    }
    case M_XSCALE:
    case M_YSCALE: {
        matrix m = *m_matrix;
        const float scale = static_cast<float>(value.to_number() / 100.0);
        if (get_standard_member(name) == M_XSCALE)
            m.set_scale_rotation(scale, m.get_y_scale(), m.get_rotation());
        else
            m.set_scale_rotation(m.get_x_scale(), scale, m.get_rotation());
        set_matrix(m);
        return;
    }
    case M_WIDTH:
    case M_HEIGHT: {
        const bool width = get_standard_member(name) == M_WIDTH;
        const double wanted = value.to_number();
        const float current = width ? get_width() : get_height();
        // Nothing to scale from at zero size: the write is ignored.
        if (!(wanted > 0) || current <= 0)
            return;
        matrix m = *m_matrix;
        // Size is changed through the scale: an unrotated clip 2000 twips wide that is set to 150
        // pixels gets 3000 / 2000 = 1.5 times its x scale.
        const float factor = static_cast<float>(wanted * 20.0 / current);
        if (width)
            m.set_scale_rotation(m.get_x_scale() * factor, m.get_y_scale(), m.get_rotation());
        else
            m.set_scale_rotation(m.get_x_scale(), m.get_y_scale() * factor, m.get_rotation());
        set_matrix(m);
        return;
    }
    case M_ROTATION: {
        matrix m = *m_matrix;
        m.set_scale_rotation(m.get_x_scale(), m.get_y_scale(),
                             finite_or_zero(static_cast<float>(value.to_number() * k_pi / 180.0)));
        set_matrix(m);
        return;
    }
    case M_ALPHA: {
        cxform cx = *m_cxform;
        cx.m_[3][0] = finite_or_zero(static_cast<float>(value.to_number() / 100.0));
        set_cxform(cx);
        return;
    }
    case M_VISIBLE:
        set_visible(value.to_bool());
        return;
    case M_NAME:
        set_name(value.to_vx_string());
        return;
    // These writes are dropped here instead of reaching as_object, where a stored value could hide
    // the constants that get_member() reports.
    case M_HIGHQUALITY:
    case M_FOCUSRECT:
    case M_SOUNDBUFTIME:
        return;
    default:
        as_object::set_member(name, value);
        return;
    }
}

void character::do_mouse_drag()
{
    drag_state state;
    get_drag_state(&state);
    if (state.m_character.get_ptr() != this)
        return;
    int mouse_x = 0;
    int mouse_y = 0;
    int buttons = 0;
    get_mouse_state(&mouse_x, &mouse_y, &buttons);
    point world(mouse_x * 20.0f, mouse_y * 20.0f);
    const matrix parent = parent_world_matrix(get_parent());
    // Taking off the grab offset keeps the clip from jumping to the mouse: at 600 twips with an
    // offset of 100, its origin goes to 500.
    if (!state.m_lock_center) {
        world.m_x -= state.m_origin_x;
        world.m_y -= state.m_origin_y;
    }
    if (state.m_bound) {
        rect bound;
        // The limits are in parent coordinates, so they are mapped to world space before the
        // clamp. Under a rotated parent the clamp uses the enclosing upright box.
        bound.enclose_transformed_rect(parent, state.m_bound_rect);
        world.m_x = world.m_x < bound.m_x_min ? bound.m_x_min : (world.m_x > bound.m_x_max ? bound.m_x_max : world.m_x);
        world.m_y = world.m_y < bound.m_y_min ? bound.m_y_min : (world.m_y > bound.m_y_max ? bound.m_y_max : world.m_y);
    }
    point local;
    parent.transform_by_inverse(&local, world);
    matrix m = *m_matrix;
    // Back in parent coordinates the position is cut to whole pixels: 1234 twips become 61 pixels,
    // stored as 1220.
    m.m_[0][2] = finite_or_zero(std::trunc(local.m_x / 20.0f) * 20.0f);
    m.m_[1][2] = finite_or_zero(std::trunc(local.m_y / 20.0f) * 20.0f);
    set_matrix(m);
}

} // namespace swfrt
