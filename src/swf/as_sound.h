#pragma once
// as_sound: the script side of SWF sound. It speaks to the runtime's sound
// handler; with none installed, as here, it plays nothing.
#include "swf/smart_ptr.h"
#include "swf/swfrt_object.h"

namespace swfrt {

class character;
struct fn_call;

class as_sound : public as_object {
public:
    explicit as_sound(player* owner) : as_object(owner) {}
    ~as_sound() override;

    bool is(int class_id) const override { return class_id == AS_SOUND || class_id == AS_OBJECT; }

    // Deletes an owned sound from the handler; the id stays.
    void release_owned();

    int m_id = -1;
    bool m_owned = false;  // the id came from loadSound
    weak_ptr<character> m_target;
};

void as_global_sound_ctor(const fn_call& fn);
void sound_attach(const fn_call& fn);
void sound_start(const fn_call& fn);
void sound_stop(const fn_call& fn);
void sound_volume(const fn_call& fn);
void sound_load(const fn_call& fn);
void sound_get_position(const fn_call& fn);

} // namespace swfrt
