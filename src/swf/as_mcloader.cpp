/*
 * Loads movies for scripts and reports each load to listeners. loadClip creates the movie, queues
 * a record with its target and sends the start event; the placing of the clip and the later events
 * wait for advance, which runs step on the queued records. addListener both registers the listener
 * and puts the loader on the root's advance list. Events can run script code that changes the
 * loader, so the code holds references and checks the list again after sending.
 */
#include "swf/as_mcloader.h"

#include "swf/character.h"
#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/root.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_log.h"

namespace swfrt {

namespace {

as_mcloader* loader_of(const fn_call& fn)
{
    return fn.this_ptr && fn.this_ptr->is(AS_MCLOADER) ? static_cast<as_mcloader*>(fn.this_ptr) : nullptr;
}

// Loaded and total bytes of a parsed movie file; 0 for anything else.
void movie_bytes(movie_definition* movie, int* loaded, int* total)
{
    *loaded = 0;
    *total = 0;
    if (movie && movie->is(AS_MOVIE_DEF_IMPL)) {
        *loaded = static_cast<movie_def_impl*>(movie)->get_loaded_bytes();
        *total = static_cast<movie_def_impl*>(movie)->get_file_bytes();
    }
}

as_value clip_value(character* clip)
{
    as_value v;
    v.set_as_object(clip);
    return v;
}

struct method_row {
    const char* name;
    as_c_function_ptr routine;
};

const method_row s_methods[] = {
    {"addListener", as_mcloader_addlistener}, {"removeListener", as_mcloader_removelistener},
    {"loadClip", as_mcloader_loadclip},       {"unloadClip", as_mcloader_unloadclip},
    {"getProgress", as_mcloader_getprogress},
};

} // namespace

as_mcloader::as_mcloader(player* owner) : as_object(owner)
{
    // The methods are added to each loader object as it is built, so the table must stay in step
    // with the routines declared in the header.
    for (const method_row& row : s_methods)
        builtin_member(row.name, as_value(row.routine));
}

// Defaulted here, where the types behind the records' pointers are included; the header only
// declares them.
as_mcloader::~as_mcloader() = default;

void as_mcloader::add_load(movie_definition* movie, character* target)
{
    // Grows by half plus one, so full lists of 0, 1, 2 and 4 records reserve room for 1, 2, 4 and
    // 7.
    if (m_loads.size() == m_loads.capacity())
        m_loads.reserve(m_loads.size() + m_loads.size() / 2 + 1);
    loadable_movie load;
    load.m_movie = movie;
    load.m_target = target;
    m_loads.push_back(load);
}

void as_mcloader::send(int event, const array<as_value>& args)
{
    // The event receives the address of args, not a copy, so the caller's array has to live until
    // notify returns.
    m_listeners.notify(event_id(static_cast<uint8_t>(event), 0, &args));
}

// Takes a record through its remaining events in one call: init when the movie has a frame, then
// progress, then complete or error. Both endings return false, so the record leaves the list.
bool as_mcloader::step(loadable_movie& load)
{
    // The clip as it stands at the start of the step: null on the frame
    // that makes it, and null again once it has been unloaded.
    array<as_value> args;
    args.push_back(clip_value(load.m_clip.get_ptr()));
    movie_definition* movie = load.m_movie.get_ptr();
    const bool has_frame = movie && movie->is(AS_MOVIE_DEF_IMPL) &&
                           static_cast<movie_def_impl*>(movie)->get_loading_frame() >= 1;
    if (has_frame && !load.m_clip_made) {
        if (character* target = load.m_target.get_ptr()) {
            // The record's own pointer to the target is weak, so this reference keeps the target
            // alive while it is being replaced.
            smart_ptr<character> keep(target);
            load.m_clip = target->replace_me(movie);
            load.m_clip_made = load.m_clip.get_ptr() != nullptr;
        }
        // The target is dropped whether or not a clip was made, and the init event goes out in
        // either case.
        load.m_target = nullptr;
        send(event_id::ON_LOAD_INIT, args);
    }
    int loaded = 0;
    int total = 0;
    movie_bytes(movie, &loaded, &total);
    // The same array is extended, so init carries one value, while progress and complete carry
    // three: clip, loaded bytes and total bytes.
    args.push_back(as_value(loaded));
    args.push_back(as_value(total));
    send(event_id::ON_LOAD_PROGRESS, args);
    // A definition that is not a parsed movie file counts as 0 of 0 bytes and completes. A file
    // with 500 of 800 bytes goes on to the error below.
    if (loaded >= total) {
        send(event_id::ON_LOAD_COMPLETE, args);
        return false;
    }
    // Movies are parsed whole: one that stopped short of its declared
    // length never completes. Say so once and drop it.
    array<as_value> error;
    error.push_back(args[0]);
    error.push_back(as_value("LoadNeverCompleted"));
    send(event_id::ON_LOAD_ERROR, error);
    return false;
}

void as_mcloader::advance(float)
{
    // Handlers run from step, or the removal below, could drop the last other reference to this
    // loader.
    smart_ptr<as_object> keep(this);
    if (m_loads.size() == 0) {
        player* owner = get_player();
        if (owner && owner->get_root())
            owner->get_root()->get_advance_listeners().remove(this);
        return;
    }
    // The size is read again on each pass, so a load that a handler appends is stepped in this
    // same call.
    int i = 0;
    while (i < m_loads.size()) {
        // Listeners may start loads meanwhile: work on a copy of the record.
        loadable_movie load = m_loads[i];
        const bool keep_record = step(load);
        // Handlers ran inside step, so the index has to be checked again before the list is
        // touched.
        if (i >= m_loads.size())
            break;
        if (keep_record) {
            m_loads[i] = load;
            ++i;
        } else {
            // Another record now stands at index i, so i must not move on.
            m_loads.remove(i);
        }
    }
}

void as_global_mcloader_ctor(const fn_call& fn)
{
    fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_mcloader(fn.get_player()));
}

void as_mcloader_addlistener(const fn_call& fn)
{
    // False is set first, so each early return reports failure.
    fn.result->set_bool(false);
    as_mcloader* loader = loader_of(fn);
    if (!loader || fn.nargs != 1)
        return;
    loader->get_listeners().add(fn.arg(0).to_object());
    player* owner = fn.get_player();
    if (owner && owner->get_root())
        owner->get_root()->get_advance_listeners().add(loader);
    fn.result->set_bool(true);
}

void as_mcloader_removelistener(const fn_call& fn)
{
    fn.result->set_bool(false);
    as_mcloader* loader = loader_of(fn);
    if (!loader || fn.nargs != 1)
        return;
    // The loader stays on the root's advance list here; advance takes it off when it finds no
    // loads. The result is true even if the object was never registered.
    loader->get_listeners().remove(fn.arg(0).to_object());
    fn.result->set_bool(true);
}

void as_mcloader_loadclip(const fn_call& fn)
{
    fn.result->set_bool(false);
    as_mcloader* loader = loader_of(fn);
    player* owner = fn.get_player();
    if (!loader || !owner || fn.nargs != 2)
        return;
    // The events sent below may run scripts that let go of the loader.
    smart_ptr<as_object> keep(loader);
    array<as_value> args;
    args.push_back(as_value());
    const vx_string url = fn.arg(0).to_vx_string();
    movie_definition* movie = nullptr;
    // Movie data names the file: only files under the work directory.
    if (is_url_under_workdir(url.c_str()))
        movie = owner->create_movie(get_full_url(vx_string(owner->get_workdir()), url.c_str()).c_str());
    else
        log_error("error: loadClip('%s') refused: only files under the work directory are loaded\n", url.c_str());
    // A refused path and a failed creation both arrive here as null and give listeners the same
    // error. The first argument is an empty value, since no clip exists yet.
    if (!movie) {
        args.push_back(as_value("URLNotFound"));
        loader->send(event_id::ON_LOAD_ERROR, args);
        return;
    }
    smart_ptr<movie_definition> keep_movie(movie);
    // A target that is not found does not stop the load: the record is queued with null, and the
    // call still returns true.
    as_object* target = fn.env ? fn.env->find_target(fn.arg(1)) : nullptr;
    loader->add_load(movie, target && target->is(AS_CHARACTER) ? static_cast<character*>(target) : nullptr);
    loader->send(event_id::ON_LOAD_START, args);
    fn.result->set_bool(true);
}

void as_mcloader_unloadclip(const fn_call& fn)
{
    fn.result->set_bool(false);
    // This works through the environment, so it needs no loader as this and leaves queued loads
    // alone.
    if (fn.nargs != 1)
        return;
    if (fn.env)
        fn.env->load_file("", fn.arg(0));
    fn.result->set_bool(true);
}

void as_mcloader_getprogress(const fn_call& fn)
{
    fn.result->set_null();
    as_object* clip = fn.nargs == 1 ? fn.arg(0).to_object() : nullptr;
    if (!clip || !clip->is(AS_SPRITE))
        return;
    int loaded = 0;
    int total = 0;
    // The counts come from the clip's own definition and not from the load records, so a clip this
    // loader never loaded can be asked about too. Both are 0 when the definition is not a parsed
    // movie file.
    movie_bytes(static_cast<sprite_instance*>(clip)->get_movie_definition(), &loaded, &total);
    as_object* result = new (swf::MEMHINT_DEFAULT) as_object(fn.get_player());
    result->set_member("bytesLoaded", as_value(loaded));
    result->set_member("bytesTotal", as_value(total));
    fn.result->set_as_object(result);
}

} // namespace swfrt
