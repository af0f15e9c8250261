/*
 * Builds a sprite's timeline from the tags nested in its definition and creates instances of it.
 * Reading sets the frame count first, then dispatches each nested tag with the sprite itself as
 * the target, so actions and frame labels are filed under the sprite's current loading frame.
 * Characters, fonts, bitmaps, sounds and exports are looked up in the parent, and attempts to add
 * them here are logged and dropped.
 */
#include "swf/sprite_definition.h"

#include "swf/bitmap_character.h"
#include "swf/execute_tag.h"
#include "swf/font.h"
#include "swf/root.h"
#include "swf/sound.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loader_table.h"

namespace swfrt {

sprite_definition::sprite_definition(player* owner, movie_definition_sub* parent)
    : movie_definition_sub(owner), m_parent(parent)
{
    // Without a parent the sprite gets one frame holding a single default execute_tag. The frame
    // count is set before the add because the playlist can refuse a tag beyond its frames.
    if (!parent) {
        set_frame_count(1);
        m_loading_frame = 1;
        m_playlist.add(0, new (swf::MEMHINT_DEFAULT) execute_tag());
    }
}

sprite_definition::~sprite_definition()
{
    // The flag is the one that read tests before each nested tag.
    m_stop_loading = 1;
    m_playlist.clear();
    delete m_named_frames;
}

void sprite_definition::set_frame_count(int count)
{
    m_frame_count = count;
    m_playlist.set_frame_count(count);
}

void sprite_definition::read(stream* in)
{
    // The end of the sprite's own tag is taken before any nested tag is opened, since later calls
    // in the loop report the nested tag's end.
    const int tag_end = in->get_tag_end_position();
    int frames = in->read_u16();
    // A stored count of 0 becomes 1, so a sprite that is read has at least one frame.
    set_frame_count(frames == 0 ? 1 : frames);
    while (in->get_position() < tag_end && !m_stop_loading) {
        const int code = in->open_tag();
        if (in->has_read_error()) {
            in->close_tag();
            break;
        }
        dispatch_tag(in, code, this);
        // The end and the error state are taken while the nested tag is still open. If closing
        // does not leave the stream exactly at that end, the following bytes are not a tag header
        // and the loop stops.
        const int end = in->get_tag_end_position();
        const bool cut = in->has_read_error();
        in->close_tag();
        // The enclosing loop reports the cut file.
        if (cut || in->get_position() != end)
            break;
    }
}

character* sprite_definition::create_character_instance(character* parent, int id)
{
    return new (swf::MEMHINT_DEFAULT)
        sprite_instance(player_for(parent), this, parent ? parent->get_root() : nullptr, parent, id);
}

int sprite_definition::get_version() const
{
    // Version and frame rate are those of the parent; without one both are 0.
    movie_definition_sub* parent = get_parent();
    return parent ? parent->get_version() : 0;
}

float sprite_definition::get_frame_rate() const
{
    movie_definition_sub* parent = get_parent();
    return parent ? parent->get_frame_rate() : 0.0f;
}

smart_ptr<root> sprite_definition::create_instance()
{
    // A sprite definition makes no root, so callers get an empty pointer.
    return smart_ptr<root>();
}

bool sprite_definition::get_labeled_frame(const char* label, int* frame) const
{
    // On failure the caller's frame is left untouched. The table is null until the first label is
    // added.
    if (!label || !m_named_frames)
        return false;
    int found = 0;
    if (!m_named_frames->get(vx_stringi(label), &found))
        return false;
    if (frame)
        *frame = found;
    return true;
}

character_def* sprite_definition::get_exported_resource(const vx_string& name) const
{
    movie_definition_sub* parent = get_parent();
    return parent ? parent->get_exported_resource(name) : nullptr;
}

character_def* sprite_definition::get_character_def(int id) const
{
    // Ids used by tags inside a sprite refer to the parent's characters, so the lookup is passed
    // up; without a parent the result is null.
    movie_definition_sub* parent = get_parent();
    return parent ? parent->get_character_def(id) : nullptr;
}

font* sprite_definition::get_font(int id) const
{
    movie_definition_sub* parent = get_parent();
    return parent ? parent->get_font(id) : nullptr;
}

bitmap_character_def* sprite_definition::get_bitmap_character(int id) const
{
    movie_definition_sub* parent = get_parent();
    return parent ? parent->get_bitmap_character(id) : nullptr;
}

sound_sample* sprite_definition::get_sound_sample(int id) const
{
    movie_definition_sub* parent = get_parent();
    return parent ? parent->get_sound_sample(id) : nullptr;
}

void sprite_definition::add_character(int, character_def* def)
{
    log_error("add_character tag appears in sprite tags!\n");
    // The temporary holder takes a reference and releases it on return, which frees a definition
    // nobody else holds. The caller must not use a bare pointer afterwards.
    smart_ptr<character_def> drop(def);
}

void sprite_definition::add_font(int, font* f)
{
    log_error("add_font tag appears in sprite tags!\n");
    smart_ptr<font> drop(f);
}

void sprite_definition::add_bitmap_character(int, bitmap_character_def* def)
{
    log_error("add_bc appears in sprite tags!\n");
    smart_ptr<bitmap_character_def> drop(def);
}

void sprite_definition::add_sound_sample(int, sound_sample* sample)
{
    log_error("add sam appears in sprite tags!\n");
    smart_ptr<sound_sample> drop(sample);
}

void sprite_definition::export_resource(const vx_string&, character_def* def)
{
    log_error("can't export from sprite\n");
    smart_ptr<character_def> drop(def);
}

void sprite_definition::add_init_action(int, execute_tag* tag)
{
    log_error("sprite_definition::add_init_action called!  Ignored.\n");
    // The tag is handed over by plain pointer, so it is deleted here rather than released through
    // a holder.
    delete tag;
}

void sprite_definition::add_execute_tag(execute_tag* tag)
{
    // The sprite takes over the tag in both cases: an accepted one goes into the playlist, a
    // refused one is deleted after the message.
    if (!m_playlist.add(m_loading_frame, tag)) {
        log_error("error: a tag of frame %d lies beyond the %d frames of the sprite; dropped\n", m_loading_frame,
                  m_frame_count);
        delete tag;
    }
}

void sprite_definition::add_frame_name(const char* label)
{
    if (!label)
        return;
    if (!m_named_frames)
        m_named_frames = new (swf::MEMHINT_DEFAULT) stringi_hash<int>();
    const vx_stringi key(label);
    // A repeated label moves to the later frame: one set at frame 2 and again at 5 ends at 5. The
    // message comes first because it prints the old frame.
    if (int* frame = m_named_frames->get_ptr(key)) {
        log_error("add_frame_name(%d, '%s') -- frame name already assigned to frame %d; overriding\n",
                  m_loading_frame, label, *frame);
        *frame = m_loading_frame;
        return;
    }
    m_named_frames->add(key, m_loading_frame);
}

} // namespace swfrt
