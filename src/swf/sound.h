#pragma once
// Sound: the hook through which a sound back end could be attached, and the
// sound definition. Nothing in this program installs a back end, so sound
// tags are read and dropped.
#include "swf/character_def.h"

namespace swfrt {

class as_object;

class sound_handler {
public:
    enum format_type {
        FORMAT_RAW = 0,
        FORMAT_ADPCM = 1,
        FORMAT_MP3 = 2,
        FORMAT_UNCOMPRESSED = 3,
    };
    using aux_streamer = bool (*)(as_object* owner, unsigned char* stream, int length);

    virtual ~sound_handler() = default;
    virtual int create_sound(void* data, int size, int sample_count, format_type format, int sample_rate,
                             bool stereo) = 0;
    virtual void load_sound(const char* url) = 0;
    virtual void append_sound(int id, void* data, int size) = 0;
    virtual void play_sound(int id, int loop_count) = 0;
    virtual void set_volume(int id, int volume) = 0;
    virtual void stop_sound(int id) = 0;
    virtual void stop_all_sounds() = 0;
    virtual void delete_sound(int id) = 0;
    virtual void attach_aux_streamer(aux_streamer, as_object*) {}
    virtual void detach_aux_streamer(as_object*) {}
    virtual void cvt(short** /*adjusted_data*/, int* /*adjusted_size*/, unsigned char* /*data*/, int /*size*/,
                     int /*channels*/, int /*freq*/)
    {
    }
    virtual bool is_open() { return false; }
    virtual void pause(int, bool) {}
    virtual int get_position(int) { return 0; }
};

// Null clears the hook.
void set_sound_handler(sound_handler* handler);
// The installed handler when it is open; null otherwise.
sound_handler* get_sound_handler();
// 5512, 11025, 22050 or 44100 Hz for the 2-bit rate field.
int get_sample_rate(int index);

class sound_sample : public character_def {
public:
    sound_sample(player* owner, int sound_id) : character_def(owner), m_sound_handler_id(sound_id) {}
    // Deletes the sound through the handler when one is installed.
    ~sound_sample() override;

    bool is(int class_id) const override { return class_id == AS_SOUND_SAMPLE || class_id == AS_CHARACTER_DEF; }
    int get_sound_id() const { return m_sound_handler_id; }

private:
    int m_sound_handler_id;
};

} // namespace swfrt
