#pragma once
// as_mcloader: the "MovieClipLoader". It loads movies into clips and turns
// each load's progress into listener events, advanced once per frame from
// the root while a listener registration keeps it there. Loaded clips are
// held weakly: a clip unloaded meanwhile is read as null.
#include "swf/container_array.h"
#include "swf/smart_ptr.h"
#include "swf/swfrt_listener.h"
#include "swf/swfrt_object.h"

namespace swfrt {

class character;
class movie_definition;
struct fn_call;

class as_mcloader : public as_object {
public:
    explicit as_mcloader(player* owner);
    ~as_mcloader() override;

    bool is(int class_id) const override { return class_id == AS_MCLOADER || class_id == AS_OBJECT; }
    void advance(float delta) override;

    listener& get_listeners() { return m_listeners; }
    // A movie to put in place of target (null when the lookup found none).
    void add_load(movie_definition* movie, character* target);
    int get_load_count() const { return m_loads.size(); }
    // Sends the event with the arguments to every listener.
    void send(int event, const array<as_value>& args);

private:
    struct loadable_movie {
        smart_ptr<movie_definition> m_movie;
        weak_ptr<character> m_target;
        weak_ptr<character> m_clip;
        bool m_clip_made = false;
    };

    // False when the record is done and leaves the list.
    bool step(loadable_movie& load);

    listener m_listeners;
    array<loadable_movie> m_loads;
};

void as_global_mcloader_ctor(const fn_call& fn);
void as_mcloader_addlistener(const fn_call& fn);
void as_mcloader_removelistener(const fn_call& fn);
void as_mcloader_loadclip(const fn_call& fn);
void as_mcloader_unloadclip(const fn_call& fn);
void as_mcloader_getprogress(const fn_call& fn);

} // namespace swfrt
