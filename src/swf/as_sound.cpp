/*
 * Connects script Sound objects to the installed sound handler. The constructor may tie a Sound to
 * a clip; sound_attach looks up an exported sample through that clip and stores its id, and the
 * start, stop, volume and position routines hand that id to the handler. When this is not a Sound
 * or no handler is installed, those four leave the handler and the result alone.
 */
#include "swf/as_sound.h"

#include "swf/character.h"
#include "swf/character_def.h"
#include "swf/player.h"
#include "swf/sound.h"
#include "swf/swfrt_alloc.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_log.h"

namespace swfrt {

namespace {

as_sound* sound_this(const fn_call& fn)
{
    return fn.this_ptr && fn.this_ptr->is(AS_SOUND) ? static_cast<as_sound*>(fn.this_ptr) : nullptr;
}

character* as_character(as_object* object)
{
    return object && object->is(AS_CHARACTER) ? static_cast<character*>(object) : nullptr;
}

} // namespace

as_sound::~as_sound()
{
    release_owned();
}

void as_sound::release_owned()
{
    // Neither field is reset, so a caller that keeps the object must overwrite both, as
    // sound_attach does; otherwise the destructor would delete the same id again.
    if (!m_owned || m_id < 0)
        return;
    if (sound_handler* handler = get_sound_handler())
        handler->delete_sound(m_id);
}

void as_global_sound_ctor(const fn_call& fn)
{
    as_sound* sound = new (swf::MEMHINT_DEFAULT) as_sound(fn.get_player());
    if (fn.nargs >= 1 && fn.env) {
        if (character* target = as_character(fn.env->find_target(fn.arg(0))))
            sound->m_target = target;
    }
    sound->builtin_member("attachSound", as_value(sound_attach));
    sound->builtin_member("start", as_value(sound_start));
    sound->builtin_member("stop", as_value(sound_stop));
    sound->builtin_member("setVolume", as_value(sound_volume));
    sound->builtin_member("loadSound", as_value(sound_load));
    // The empty second value means no setter, which makes position read-only.
    sound->builtin_member("position", as_value(as_value(sound_get_position), as_value()));
    fn.result->set_as_object(sound);
}

void sound_attach(const fn_call& fn)
{
    if (fn.nargs < 1) {
        log_error("attach sound needs one argument\n");
        return;
    }
    as_sound* sound = sound_this(fn);
    if (!sound)
        return;
    character* clip = sound->m_target.get_ptr();
    // Also reached when the clip has gone since construction, as the weak link then yields null.
    if (!clip && fn.env)
        clip = as_character(fn.env->get_target());
    if (!clip)
        return;
    character_def* resource = clip->find_exported_resource(fn.arg(0).to_vx_string());
    if (!resource)
        return;
    // The class is checked before the cast below, because the name may belong to another kind of
    // resource.
    if (!resource->is(AS_SOUND_SAMPLE)) {
        log_error("sound sample is NULL\n");
        return;
    }
    // Comes after the checks, so a failed lookup keeps the earlier sound, and before the new id is
    // stored, because release_owned deletes whatever m_id holds.
    sound->release_owned();
    sound->m_id = static_cast<sound_sample*>(resource)->get_sound_id();
    sound->m_owned = false;
}

void sound_start(const fn_call& fn)
{
    as_sound* sound = sound_this(fn);
    sound_handler* handler = get_sound_handler();
    if (!sound || !handler)
        return;
    fn.arg(0).to_number();  // the offset is read and not used
    const int loops = fn.nargs >= 2 ? static_cast<int>(fn.arg(1).to_number()) : 0;
    handler->play_sound(sound->m_id, loops);
}

void sound_stop(const fn_call& fn)
{
    as_sound* sound = sound_this(fn);
    if (sound_handler* handler = get_sound_handler(); sound && handler)
        handler->stop_sound(sound->m_id);
}

void sound_volume(const fn_call& fn)
{
    if (fn.nargs < 1) {
        log_error("set volume of sound needs one argument\n");
        return;
    }
    const int volume = static_cast<int>(fn.arg(0).to_number());
    // Out-of-range values are ignored, not clamped: 150 leaves the volume alone. The fraction is
    // cut first, so 100.9 counts as 100.
    if (volume < 0 || volume > 100)
        return;
    as_sound* sound = sound_this(fn);
    if (sound_handler* handler = get_sound_handler(); sound && handler)
        handler->set_volume(sound->m_id, volume);
}

void sound_load(const fn_call& fn)
{
    as_sound* sound = sound_this(fn);
    sound_handler* handler = get_sound_handler();
    if (fn.nargs < 2 || !sound || !handler)
        return;
    player* owner = fn.get_player();
    const vx_string path = get_full_url(vx_string(owner ? owner->get_workdir() : ""), fn.arg(0).to_string());
    // The handler's load reports no id, so the Sound keeps the one it has.
    handler->load_sound(path.c_str());
}

void sound_get_position(const fn_call& fn)
{
    as_sound* sound = sound_this(fn);
    sound_handler* handler = get_sound_handler();
    if (!sound || !handler)
        return;
    fn.result->set_int(handler->get_position(sound->m_id));
}

} // namespace swfrt
