#pragma once
// button_character_definition: a DefineButton or DefineButton2 with its
// records (which character shows in which mouse state, which form the hit
// area), its condition actions and the DefineButtonSound slots. Sounds are
// read and kept but never played.
#include <cstdint>

#include "swf/character_def.h"
#include "swf/container_array.h"
#include "swf/effect.h"
#include "swf/swfrt_types.h"

namespace swfrt {

class action_buffer;
class movie_definition_sub;
class sound_sample;

struct button_record {
    // False at the terminating 0 flags byte or when the record cannot be
    // read (a cut filter list).
    bool read(stream* in, int tag_code, movie_definition_sub* def);

    bool m_has_blend_mode = false;
    bool m_has_filter_list = false;
    bool m_hit_test = false;
    bool m_down = false;
    bool m_over = false;
    bool m_up = false;
    int m_character_id = 0;
    // Resolved on first instantiation. The movie definition owns it: a
    // counted reference would keep a button whose records place it (or a
    // button placing it) alive for ever.
    weak_ptr<character_def> m_character_def;
    int m_depth = 0;
    matrix m_matrix;
    cxform m_cxform;
    effect m_effect;  // DefineButton2: the filters and blend mode read, not applied
};

struct button_action {
    enum condition : uint16_t {
        IDLE_TO_OVER_UP = 0x0001,
        OVER_UP_TO_IDLE = 0x0002,
        OVER_UP_TO_OVER_DOWN = 0x0004,
        OVER_DOWN_TO_OVER_UP = 0x0008,
        OVER_DOWN_TO_OUT_DOWN = 0x0010,
        OUT_DOWN_TO_OVER_DOWN = 0x0020,
        OUT_DOWN_TO_IDLE = 0x0040,
        IDLE_TO_OVER_DOWN = 0x0080,
        OVER_DOWN_TO_IDLE = 0x0100,
    };
    button_action() = default;
    button_action(const button_action&) = delete;
    button_action& operator=(const button_action&) = delete;
    ~button_action();

    // Conditions, then the action records up to the end action.
    void read(stream* in, int tag_code);
    int key_index() const { return m_conditions >> 9; }

    uint16_t m_conditions = 0;
    array<action_buffer*> m_actions;
};

struct button_sound_info {
    bool m_stop_playback = false;
    bool m_no_multiple = false;
    bool m_has_envelope = false;
    bool m_has_loops = false;
    bool m_has_out_point = false;
    bool m_has_in_point = false;
    uint32_t m_in_point = 0;
    uint32_t m_out_point = 0;
    uint16_t m_loop_count = 0;
    struct envelope_point {
        uint32_t m_mark44 = 0;
        uint16_t m_level0 = 0;
        uint16_t m_level1 = 0;
    };
    array<envelope_point> m_envelopes;
};

struct button_sound {
    int m_sound_id = 0;
    smart_ptr<sound_sample> m_sample;
    button_sound_info m_info;
};

class button_character_definition : public character_def {
public:
    // Roll out, roll over, press, release.
    static constexpr int k_sound_count = 4;

    explicit button_character_definition(player* owner);
    ~button_character_definition() override;

    bool is(int class_id) const override { return class_id == AS_BUTTON_DEF || class_id == AS_CHARACTER_DEF; }
    character* create_character_instance(character* parent, int id) override;

    // The body of tag 7, 34 or 17 after the button id.
    void read(stream* in, int tag_code, movie_definition_sub* def);

    bool is_track_as_menu() const { return m_menu; }
    array<button_record>& get_records() { return m_records; }
    const array<button_action*>& get_actions() const { return m_actions; }
    const button_sound* get_sounds() const { return m_sounds; }

private:
    void read_sounds(stream* in, movie_definition_sub* def);

    bool m_menu = false;
    array<button_record> m_records;
    array<button_action*> m_actions;
    button_sound* m_sounds = nullptr;  // k_sound_count slots once tag 17 was read
};

} // namespace swfrt
