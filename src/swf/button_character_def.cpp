/*
 * Parses the bodies of tags 7, 34 and 17 into what a button needs at run time: records, condition
 * actions and sound slots. The definition's read picks the layout by tag code; records are read
 * one after another until one returns false, then come the actions, which tag 34 finds through
 * byte offsets and tag 7 simply has next in the stream. Tag 17 adds sounds to a button that exists
 * already. The definition owns its actions, each action owns its buffers, and placed instances use
 * them through the definition.
 */
#include "swf/button_character_def.h"

#include "swf/action_buffer.h"
#include "swf/button_character_instance.h"
#include "swf/movie_definition.h"
#include "swf/read_filter_list.h"
#include "swf/sound.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"

namespace swfrt {

// The flags byte doubles as the end mark, so a list ends at 0 or at the end of the tag. Flags
// 0x09, for example, give a record for the up state that is also a hit area. After a false return
// the record may be half filled, and the callers drop it.
bool button_record::read(stream* in, int tag_code, movie_definition_sub*)
{
    if (in->get_position() >= in->get_tag_end_position())
        return false;
    const int flags = in->read_u8();
    if (flags == 0)
        return false;
    m_has_blend_mode = (flags & 0x20) != 0;
    m_has_filter_list = (flags & 0x10) != 0;
    m_hit_test = (flags & 0x08) != 0;
    m_down = (flags & 0x04) != 0;
    m_over = (flags & 0x02) != 0;
    m_up = (flags & 0x01) != 0;
    m_character_id = in->read_u16();
    m_depth = in->read_u16();
    m_matrix.read(in);
    // Only tag 34 carries a colour transform, filters and a blend mode; with tag 7 these keep
    // their defaults. The filter list must be read before the blend mode byte that follows it.
    if (tag_code == 34) {
        m_cxform.read_rgba(in);
        if (m_has_filter_list && !read_filter_list(in, m_effect)) {
            // The records after a cut list cannot be found.
            log_msg("button: filter list cut short; the remaining records are skipped\n");
            return false;
        }
        if (m_has_blend_mode)
            m_effect.m_blend_mode = in->read_u8();
    }
    return true;
}

button_action::~button_action()
{
    for (action_buffer* buffer : m_actions)
        delete buffer;
}

// Tag 7 has no condition word: reading one would swallow the first two bytes of its actions.
void button_action::read(stream* in, int tag_code)
{
    // DefineButton's single record runs on release.
    m_conditions = tag_code == 7 ? static_cast<uint16_t>(OVER_DOWN_TO_OVER_UP) : in->read_u16();
    action_buffer* buffer = new (swf::MEMHINT_DEFAULT) action_buffer();
    buffer->read(in);
    m_actions.push_back(buffer);
}

button_character_definition::button_character_definition(player* owner) : character_def(owner)
{
}

button_character_definition::~button_character_definition()
{
    for (button_action* action : m_actions)
        delete action;
    delete[] m_sounds;
}

character* button_character_definition::create_character_instance(character* parent, int id)
{
    return new (swf::MEMHINT_DEFAULT) button_character_instance(this, parent, id);
}

void button_character_definition::read(stream* in, int tag_code, movie_definition_sub* def)
{
    if (tag_code == 17) {
        read_sounds(in, def);
        return;
    }
    if (tag_code == 7) {
        for (;;) {
            button_record record;
            if (!record.read(in, tag_code, def))
                break;
            m_records.push_back(record);
        }
        // A tag that ends with its records gets no action object at all.
        if (in->get_position() < in->get_tag_end_position()) {
            button_action* action = new (swf::MEMHINT_DEFAULT) button_action();
            action->read(in, tag_code);
            m_actions.push_back(action);
        }
        return;
    }
    m_menu = in->read_u8() != 0;
    // The offset counts from its own field, so the position is taken before the read: a field at
    // 100 holding 30 puts the first action at 130.
    const int offset_start = in->get_position();
    const int action_offset = in->read_u16();
    for (;;) {
        button_record record;
        if (!record.read(in, tag_code, def))
            break;
        m_records.push_back(record);
    }
    // Without this return an offset of 0 would parse the offset field itself as an action.
    if (action_offset == 0)
        return;
    const int tag_end = in->get_tag_end_position();
    int next = offset_start + action_offset;
    // Four bytes are the size and condition words. Sizes also count from their own field: 20 at
    // 130 leads to 150. Since the position is set from the offsets, actions are still found when
    // the records were cut short.
    while (next + 4 <= tag_end) {
        in->set_position(next);
        const int size_start = in->get_position();
        const int size = in->read_u16();
        button_action* action = new (swf::MEMHINT_DEFAULT) button_action();
        action->read(in, tag_code);
        m_actions.push_back(action);
        // A size too small to pass its own fields would read the same
        // action again.
        if (size == 0 || size < 4 || in->get_position() >= tag_end)
            break;
        next = size_start + size;
    }
}

void button_character_definition::read_sounds(stream* in, movie_definition_sub* def)
{
    // Allocated at the first tag 17, so get_sounds returns null for a button without one.
    if (!m_sounds)
        m_sounds = new (swf::MEMHINT_DEFAULT) button_sound[k_sound_count];
    for (int i = 0; i < k_sound_count; ++i) {
        if (in->get_position() + 2 > in->get_tag_end_position())
            return;
        button_sound& slot = m_sounds[i];
        slot.m_sound_id = in->read_u16();
        // An id of 0 is the whole slot; the next slot's id follows at once.
        if (slot.m_sound_id == 0)
            continue;
        slot.m_sample = def ? def->get_sound_sample(slot.m_sound_id) : nullptr;
        button_sound_info& info = slot.m_info;
        // These reads use up exactly one byte, two unused bits and six flags. The optional fields
        // then follow in another order than their flags: in point, out point, loops, envelope.
        in->read_uint(2);
        info.m_stop_playback = in->read_uint(1) != 0;
        info.m_no_multiple = in->read_uint(1) != 0;
        info.m_has_envelope = in->read_uint(1) != 0;
        info.m_has_loops = in->read_uint(1) != 0;
        info.m_has_out_point = in->read_uint(1) != 0;
        info.m_has_in_point = in->read_uint(1) != 0;
        if (info.m_has_in_point)
            info.m_in_point = in->read_u32();
        if (info.m_has_out_point)
            info.m_out_point = in->read_u32();
        if (info.m_has_loops)
            info.m_loop_count = in->read_u16();
        if (info.m_has_envelope) {
            const int count = in->read_u8();
            // A point takes 8 bytes, so a count larger than the tag can hold is cut: 10 points
            // with 20 bytes left give 2.
            for (int e = 0; e < count && in->get_position() + 8 <= in->get_tag_end_position(); ++e) {
                button_sound_info::envelope_point point;
                point.m_mark44 = in->read_u32();
                point.m_level0 = in->read_u16();
                point.m_level1 = in->read_u16();
                info.m_envelopes.push_back(point);
            }
        }
    }
}

} // namespace swfrt
