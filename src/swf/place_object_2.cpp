/*
 * Turns a place tag into one memory block, with the fixed record in front and the optional parts
 * the tag carried behind it, and later plays it on a character. The loader calls read, which also
 * picks up the depth's earlier transforms, then note_placement, which makes this tag's transforms
 * the latest, and last add_execute_tag, which takes the tag over. execute places, moves or
 * replaces a display object from the stored parts. execute_state_reverse undoes that step, using
 * the remembered transforms or an earlier tag of the timeline.
 */
#include "swf/place_object_2.h"

#include <new>

#include "swf/action_buffer.h"
#include "swf/as_s_function.h"
#include "swf/character.h"
#include "swf/effect.h"
#include "swf/movie_definition.h"
#include "swf/swf_event.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"
#include "swf/swfrt_types.h"
#include "swf/tag_loaders.h"

namespace swfrt {

namespace {

// Rounds up to a multiple of 8, so that every part starts aligned: 13 becomes 16, and 16 stays 16.
constexpr size_t align8(size_t n)
{
    return (n + 7) & ~static_cast<size_t>(7);
}

// The largest record: every part present.
static_assert(align8(sizeof(execute_tag) + 32) + align8(sizeof(matrix)) + align8(sizeof(cxform)) +
                      align8(sizeof(vx_string)) + align8(sizeof(effect)) + align8(sizeof(array<swf_event*>)) <
                  256,
              "every part offset fits in one byte");

// CLIPACTIONS: one action buffer per record, shared by the handlers of
// every event bit the record sets.
void read_clip_actions(player* owner, stream* in, int movie_version, array<swf_event*>* events)
{
    // From version 6 on the event flags are 32 bits wide, before that 16; the same width holds for
    // the summary word and for the flags of each record.
    const bool wide = movie_version >= 6;
    in->read_u16();  // reserved
    if (wide)
        in->read_u32();  // all event flags
    else
        in->read_u16();
    static const array<with_stack_entry> s_no_with;
    for (;;) {
        in->align();
        // A list may also end at the tag's end or on a failed read, without the closing zero
        // flags.
        if (in->get_position() >= in->get_tag_end_position() || in->has_read_error())
            break;
        const uint32_t flags = wide ? in->read_u32() : in->read_u16();
        if (flags == 0 || in->has_read_error())
            break;
        int length = static_cast<int>(in->read_u32());
        int key_code = 0;
        // Bit 17 announces a key code byte that the record's length includes: a length of 13
        // leaves 12 bytes of actions. Flags of 16 bits can never have this bit set.
        if (flags & (1u << 17)) {
            key_code = in->read_u8();
            --length;
        }
        const int start = in->get_position();
        action_buffer buffer;
        buffer.read(in);
        const int read = in->get_position() - start;
        // If the actions do not fill the record exactly, the start of the next one is unknown, so
        // reading stops. This record yields no event, while those of earlier records stay in the
        // list.
        if (read != length) {
            log_error("swf_event::read(), event_length = %d, but read %d\n", length, read);
            break;
        }
        // Unknown bits are only reported; the known bits of the same record still get their
        // handlers.
        if (flags >> k_clip_event_bits)
            log_error("swf_event::read() -- unknown event type received, flags = 0x%x\n", flags);
        // Makes one event and one handler function per set bit: flags 0x5 give two events, for
        // bits 0 and 2, both running the same buffer from its start.
        for (int bit = 0; bit < k_clip_event_bits; ++bit) {
            if (!(flags & (1u << bit)))
                continue;
            swf_event* event = new (swf::MEMHINT_DEFAULT) swf_event();
            event->m_event = clip_event_of_bit(bit);
            if (bit == 17)
                event->m_event.m_key_code = static_cast<uint8_t>(key_code);
            as_s_function* handler = new (swf::MEMHINT_DEFAULT) as_s_function(owner, buffer, 0, s_no_with);
            handler->set_length(buffer.get_length());
            event->m_method = as_value(static_cast<as_object*>(handler));
            events->push_back(event);
        }
    }
}

} // namespace

// Offsets count in bytes from this record. Zero can mean "absent" because the record itself lies
// there. The parts belong to the block, so a copy of the record alone would point at memory that
// is not its own.
template <class T>
const T* place_object_2::part(uint8_t offset) const
{
    return offset ? reinterpret_cast<const T*>(reinterpret_cast<const char*>(this) + offset) : nullptr;
}

const matrix* place_object_2::get_matrix() const
{
    return part<matrix>(m_matrix_offset);
}

const cxform* place_object_2::get_cxform() const
{
    return part<cxform>(m_cxform_offset);
}

const vx_string* place_object_2::get_name() const
{
    return part<vx_string>(m_name_offset);
}

const effect* place_object_2::get_effect() const
{
    return part<effect>(m_effect_offset);
}

const array<swf_event*>* place_object_2::get_event_handlers() const
{
    return part<array<swf_event*>>(m_event_handlers_offset);
}

// Parses into locals first, because the size of the block is known only when every optional part
// has been seen; then allocates once and builds the parts in place.
place_object_2* place_object_2::read(player* owner, stream* in, int tag_code, int movie_version,
                                     movie_definition_sub* def)
{
    array<swf_event*> events;
    bool has_matrix = false;
    bool has_cxform = false;
    bool has_name = false;
    bool has_effect = false;
    bool has_char = false;
    bool move = false;
    matrix m;
    cxform cx;
    vx_string name;
    effect e;
    int depth = 0;
    int id = 0;
    int ratio = 0;
    int clip_depth = 0;

    if (tag_code == 4) {
        id = in->read_u16();
        depth = in->read_u16();
        m.read(in);
        if (in->get_position() < in->get_tag_end_position())
            cx.read_rgb(in);
        // The colour transform of tag 4 is optional, but the part is stored either way,
        // default-constructed when the tag ends after the matrix. move stays false, so this tag is
        // a PLACE.
        has_matrix = has_cxform = has_char = true;
    } else {
        in->align();
        const int flags = in->read_u8();
        const bool has_actions = flags & 0x80;
        const bool has_clip_depth = flags & 0x40;
        has_name = flags & 0x20;
        const bool has_ratio = flags & 0x10;
        has_cxform = flags & 0x08;
        has_matrix = flags & 0x04;
        has_char = flags & 0x02;
        move = flags & 0x01;
        // Tag 70 has a second flag byte; for other tags it counts as 0, which rules out filters
        // and blend mode.
        const int flags2 = tag_code == 70 ? in->read_u8() : 0;
        depth = in->read_u16();
        // The fields follow in fixed order, and a missing one takes no bytes, so these reads
        // cannot be reordered. Flags 0x26, for example, mean id, matrix and name, read in that
        // order.
        if (has_char)
            id = in->read_u16();
        if (has_matrix)
            m.read(in);
        if (has_cxform)
            cx.read_rgba(in);
        if (has_ratio)
            ratio = in->read_u16();
        if (has_name)
            in->read_string(&name);
        if (has_clip_depth)
            clip_depth = in->read_u16();
        bool rest_skipped = false;
        if (flags2 & 0x01) {
            // The filter reader comes with the renderer of filters; what
            // follows the list cannot be found without it.
            log_msg("place_object_2: filter list not read; the rest of the tag is skipped\n");
            // The blend mode and clip actions come after the list, so they are left out; the
            // record is still built from the fields read before it.
            rest_skipped = true;
        } else if (flags2 & 0x02) {
            e.m_blend_mode = in->read_u8();
            has_effect = true;
        }
        if (has_actions && !rest_skipped)
            read_clip_actions(owner, in, movie_version, &events);
    }

    // size doubles as the offset of the next part. If the record took 64 bytes and the matrix 24,
    // the matrix would lie at 64 and the next part at 88; an absent part adds nothing and keeps
    // offset 0.
    size_t size = align8(sizeof(place_object_2));
    const size_t matrix_at = has_matrix ? size : 0;
    size += has_matrix ? align8(sizeof(matrix)) : 0;
    const size_t cxform_at = has_cxform ? size : 0;
    size += has_cxform ? align8(sizeof(cxform)) : 0;
    const size_t name_at = has_name ? size : 0;
    size += has_name ? align8(sizeof(vx_string)) : 0;
    const size_t effect_at = has_effect ? size : 0;
    size += has_effect ? align8(sizeof(effect)) : 0;
    // Depends on the handlers actually read, not on the flag, so a list that gave none takes no
    // space.
    const size_t events_at = events.is_empty() ? 0 : size;
    size += events.is_empty() ? 0 : align8(sizeof(array<swf_event*>));

    char* block = static_cast<char*>(swf_alloc_checked(size));
    place_object_2* tag = new (block) place_object_2();
    tag->m_record_size = static_cast<uint16_t>(size);
    tag->m_tag_type = static_cast<uint16_t>(tag_code);
    tag->m_depth = static_cast<uint16_t>(depth);
    tag->m_character_id = static_cast<uint16_t>(id);
    tag->m_ratio = static_cast<uint16_t>(ratio);
    tag->m_clip_depth = static_cast<uint16_t>(clip_depth);
    // Character and move bits together mean REPLACE (flags 0x07), move alone MOVE (0x05), and
    // character alone PLACE (0x06). With neither bit set the tag is also a PLACE, with id 0.
    tag->m_place_type = has_char ? (move ? REPLACE : PLACE) : (move ? MOVE : PLACE);
    if (has_matrix) {
        new (block + matrix_at) matrix(m);
        tag->m_matrix_offset = static_cast<uint8_t>(matrix_at);
    }
    if (has_cxform) {
        new (block + cxform_at) cxform(cx);
        tag->m_cxform_offset = static_cast<uint8_t>(cxform_at);
    }
    if (has_name) {
        vx_string* stored = new (block + name_at) vx_string(name);
        stored->get_hashi();
        tag->m_name_offset = static_cast<uint8_t>(name_at);
    }
    if (has_effect) {
        new (block + effect_at) effect(e);
        tag->m_effect_offset = static_cast<uint8_t>(effect_at);
    }
    if (!events.is_empty()) {
        // Copies the pointers only. The local array goes away without deleting the events, which
        // from now on belong to the tag.
        new (block + events_at) array<swf_event*>(events);
        tag->m_event_handlers_offset = static_cast<uint8_t>(events_at);
    }

    // What stood at the depth before, for the way back.
    def->m_placement_matrices.get(depth, &tag->m_previous_matrix);
    // These lookups must come before note_placement, or the tag would find its own transforms as
    // the previous ones.
    def->m_placement_cxforms.get(depth, &tag->m_previous_cxform);
    return tag;
}

// Replaces only the transforms this tag carries. If one tag sets a matrix and the next only a
// colour transform, a third finds the matrix of the first and the colours of the second. The
// stored pointers lead into this tag's block, so they hold only as long as the tag does.
void place_object_2::note_placement(movie_definition_sub* def) const
{
    if (const matrix* own = get_matrix())
        def->m_placement_matrices.set(m_depth, own);
    if (const cxform* own = get_cxform())
        def->m_placement_cxforms.set(m_depth, own);
}

// Parts built with placement new are not destroyed by the compiler, so name, effect and handler
// array are ended by hand here.
place_object_2::~place_object_2()
{
    if (m_name_offset)
        const_cast<vx_string*>(get_name())->~vx_string();
    if (m_effect_offset)
        const_cast<effect*>(get_effect())->~effect();
    if (m_event_handlers_offset) {
        array<swf_event*>* handlers = const_cast<array<swf_event*>*>(get_event_handlers());
        // The array holds plain pointers, so the events are deleted before the array itself goes.
        for (swf_event* event : *handlers)
            delete event;
        handlers->~array();
    }
}

void place_object_2::execute(character* target)
{
    static const array<swf_event*> s_no_handlers;
    static const vx_string s_no_name;
    // Maps the 16-bit ratio to 0..1: 65535 gives 1, and 32768 about 0.5.
    const float ratio = m_ratio / 65535.0f;
    switch (m_place_type) {
    case PLACE: {
        const vx_string* name = get_name();
        const array<swf_event*>* handlers = get_event_handlers();
        // A missing name or handler list is passed as an empty one, since the call needs an object
        // there; missing transforms and effect go on as null.
        target->add_display_object(m_character_id, name ? *name : s_no_name, handlers ? *handlers : s_no_handlers,
                                   m_depth, m_tag_type != 4, get_cxform(), get_matrix(), get_effect(), ratio,
                                   m_clip_depth);
        break;
    }
    case MOVE:
        // A null part tells the target that the tag carried none, which differs from passing an
        // identity.
        target->move_display_object(m_depth, get_cxform(), get_matrix(), get_effect(), ratio, m_clip_depth);
        break;
    case REPLACE: {
        const vx_string* name = get_name();
        target->replace_display_object(m_character_id, name ? name->c_str() : "", m_depth, get_cxform(),
                                       get_matrix(), get_effect(), ratio, m_clip_depth);
        break;
    }
    default:
        break;
    }
}

void place_object_2::execute_state_reverse(character* target, int frame)
{
    switch (m_place_type) {
    case PLACE:
        // Only tag 4 records remove by character id; for the others -1 is passed in its place.
        target->remove_display_object(m_depth, m_tag_type == 4 ? m_character_id : -1);
        break;
    case MOVE: {
        const effect* e = get_effect();
        // Goes back to what the depth had before this tag; where no earlier tag gave a transform,
        // the identity stands in for it.
        target->move_display_object(m_depth, m_previous_cxform ? m_previous_cxform : &cxform::identity,
                                    m_previous_matrix ? m_previous_matrix : &matrix::identity,
                                    e ? e : &effect::identity, m_ratio / 65535.0f, m_clip_depth);
        break;
    }
    case REPLACE:
        // The replaced character is not kept in this record, so the earlier tag that put it at
        // this depth is looked up and its state run again.
        if (execute_tag* previous = target->find_previous_replace_or_add_tag(frame, m_depth, -1))
            previous->execute_state(target);
        else
            log_error("reverse REPLACE can't find previous replace or add tag(%d, %d)\n", frame, m_depth);
        break;
    default:
        break;
    }
}

// Packs the depth into the high half and the id into the low half: depth 5 and id 12 of a tag 4
// give 0x0005000C. Other tags use 0xFFFF for the id, and a MOVE, which brings no character, gives
// -1.
int place_object_2::get_depth_id_of_replace_or_add_tag() const
{
    if (m_place_type == MOVE)
        return -1;
    const uint32_t id = m_tag_type == 4 ? m_character_id : 0xFFFFu;
    return static_cast<int>((static_cast<uint32_t>(m_depth) << 16) | id);
}

void place_object_2_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    place_object_2* tag = place_object_2::read(def->get_player(), in, tag_code, def->get_version(), def);
    // A tag the timeline drops must not be remembered as the depth's last.
    if (def->get_loading_frame() < def->get_frame_count())
        tag->note_placement(def);
    // Comes last because it may delete the tag; after note_placement on a dropped tag, the
    // definition would be left with pointers into freed memory.
    def->add_execute_tag(tag);
}

} // namespace swfrt
