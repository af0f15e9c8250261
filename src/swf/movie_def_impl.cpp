/*
 * Loads one SWF file into a definition that clips then play from. read checks the header, puts a
 * read-ahead (over an inflater when the body is compressed) under a bit stream, and read_tags
 * hands the tags to dispatch_tag. Tag loaders call back into the add_ methods, which fill the
 * dictionaries and file execute tags under m_loading_frame, the counter that show_frame advances.
 * The lookups later serve those tables, and create_root and create_instance_for build a root and
 * its clip on top of them.
 */
#include "swf/movie_def_impl.h"

#include <climits>
#include <cmath>

#include "swf/as_3_function.h"
#include "swf/bitmap_character.h"
#include "swf/execute_tag.h"
#include "swf/font.h"
#include "swf/root.h"
#include "swf/runtime_hooks.h"
#include "swf/sound.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loader_table.h"
#include "swf/vx_file.h"
#include "swf/zlib_adapter.h"

namespace swfrt {

namespace {

// The header word is read little-endian, so the signature fills the low three bytes and the
// version the top one: the bytes 46 57 53 0A read as 0x0A535746, version 10.
constexpr uint32_t k_fws = 'F' | ('W' << 8) | ('S' << 16);
constexpr uint32_t k_cws = 'C' | ('W' << 8) | ('S' << 16);

} // namespace

movie_def_impl::movie_def_impl(player* owner, create_bitmaps_flag bitmaps, create_font_shapes_flag font_shapes)
    : movie_definition_sub(owner), m_create_bitmaps(bitmaps), m_create_font_shapes(font_shapes)
{
}

movie_def_impl::~movie_def_impl()
{
    // Goes through set_abc so that the block is cleared even when something else still holds a
    // reference to it.
    set_abc(nullptr);
    m_stop_loading = 1;
    m_playlist.clear();
    m_init_action_list.clear();
    // A read cut short by nothing but a bug would leave these; never leak.
    delete m_stream;
    delete m_body_file;
    delete m_inflater_file;
    delete m_source_file;
}

// Owns the source from here on, whatever the result. Only a null source or a wrong signature gives
// false; a body that breaks off later still gives true, with the tags read up to then.
bool movie_def_impl::read(vx_file* source)
{
    if (!source)
        return false;
    m_source_file = source;
    const int start = source->get_position();
    const uint32_t header = source->read_le32();
    const uint32_t length = source->read_le32();
    m_version = static_cast<int>(header >> 24);
    const uint32_t signature = header & 0x00FFFFFFu;
    if (signature != k_fws && signature != k_cws) {
        log_error("swfrt::movie_def_impl::read() -- file does not start with a SWF header!\n");
        // Nothing of the file is kept: the caller must not play it.
        delete m_source_file;
        m_source_file = nullptr;
        m_version = 0;
        return false;
    }
    // The end is in the positions of the stream that read_tags will use. An inflated body counts
    // from 0 after the 8 header bytes, so a length of 1008 ends at 1000; a plain one keeps the
    // file's own positions, so it ends at start + 1008. The 64-bit sum cannot wrap, and the clamp
    // below turns a compressed length under 8 into 0, which makes the tag loop read nothing.
    const int64_t end = signature == k_cws ? static_cast<int64_t>(length) - 8 : static_cast<int64_t>(start) + length;
    m_file_end_pos = end < 0 ? 0 : (end > INT_MAX ? INT_MAX : static_cast<int>(end));
    // Both bodies are read through a 4096-byte read-ahead, so the bit
    // reader's small reads do not each cost an inflate call.
    if (signature == k_cws) {
        m_inflater_file = zlib_adapter::make_inflater(source);
        m_body_file = get_buffered_file(m_inflater_file);
    } else {
        m_body_file = get_buffered_file(source);
    }
    m_stream = new (swf::MEMHINT_DEFAULT) stream(m_body_file);

    m_frame_rect.read(m_stream);
    // The rate is 8.8 fixed point: 0x1E00 is 7680, and 7680 / 256 gives 30 frames per second.
    m_frame_rate = static_cast<float>(m_stream->read_u16()) * (1.0f / 256.0f);
    m_frame_count = m_stream->read_u16();
    // A movie that declares no frames still gets one, so that its tags have a frame to go to.
    if (m_frame_count == 0)
        m_frame_count = 1;
    // Both lists need their size before read_tags, because add_execute_tag and add_init_action
    // delete a tag whose frame the list refuses.
    m_playlist.set_frame_count(m_frame_count);
    m_init_action_list.set_frame_count(m_frame_count);

    read_tags();
    // Set even when the loop stopped early on an error; is_multithread reports this flag.
    m_loaded = true;

    // Taken down from the reader to the source, since the stream reads the body file, which reads
    // the inflater or the source. Nulling the pointers keeps the destructor from deleting them
    // again.
    delete m_stream;
    m_stream = nullptr;
    delete m_body_file;
    m_body_file = nullptr;
    delete m_inflater_file;
    m_inflater_file = nullptr;
    delete m_source_file;
    m_source_file = nullptr;
    return true;
}

void movie_def_impl::read_tags()
{
    // Compared as unsigned, a negative position becomes a huge value and ends the loop instead of
    // passing as "before the end".
    while (static_cast<unsigned>(m_stream->get_position()) < static_cast<unsigned>(m_file_end_pos) &&
           !m_stop_loading) {
        const int code = m_stream->open_tag();
        // The end is noted while the tag is open, to be compared with the position after
        // close_tag.
        const int tag_end = m_stream->get_tag_end_position();
        if (m_stream->has_read_error()) {
            m_stream->close_tag();
            log_error("error: the file ends at %d, before its declared end %d; loading stops\n",
                      m_stream->get_position(), m_file_end_pos);
            break;
        }
        dispatch_tag(m_stream, code, this);
        // The error state is sampled before the tag is closed. Together with the position check it
        // tells a tag that was read short from one that merely left bytes unread.
        const bool cut = m_stream->has_read_error();
        m_stream->close_tag();
        if (cut || m_stream->get_position() != tag_end) {
            log_error("error: the file ends inside tag %d, which should end at %d; loading stops\n", code, tag_end);
            break;
        }
        // Code 0 is the End tag. At the declared end it falls through and the loop condition
        // finishes; an End tag closing at 900 in a movie declared to end at 1000 stops here, and
        // the bytes after it are not read as tags.
        if (code == 0 && m_stream->get_position() != m_file_end_pos) {
            log_msg("warning: hit stream-end tag, but not at the end of the file yet; stopping for safety\n");
            break;
        }
        // Moves on only after a whole tag, so after an early stop it still holds the end of the
        // last good one.
        m_loaded_bytes = m_stream->get_position();
    }
}

// Runs no frame: the clip is built with id -1 and no parent, and the caller decides when frame 0
// executes.
smart_ptr<root> movie_def_impl::create_root(player* owner)
{
    if (!owner)
        owner = get_player();
    smart_ptr<root> movie_root(new (swf::MEMHINT_DEFAULT) root(owner, this));
    sprite_instance* clip = new (swf::MEMHINT_DEFAULT) sprite_instance(owner, this, movie_root.get_ptr(), nullptr, -1);
    // Holds a reference to the new clip until the root has taken it, so that temporary references
    // during set_member cannot free it.
    smart_ptr<character> keep(clip);
    clip->set_member("$version", as_value(get_swfrt_version()));
    movie_root->set_root_movie(clip);
    return movie_root;
}

smart_ptr<root> movie_def_impl::create_instance()
{
    return create_instance_for(nullptr);
}

smart_ptr<root> movie_def_impl::create_instance_for(player* owner)
{
    smart_ptr<root> movie_root = create_root(owner);
    // Frame 0 runs only after create_root has set $version and attached the clip, so its actions
    // find both in place.
    if (character* clip = movie_root->get_root_movie())
        clip->execute_frame_tags(0, false);
    return movie_root;
}

float movie_def_impl::get_width_pixels() const
{
    // Bounds are in twips, 20 to the pixel, and a part of a pixel counts as a whole one: 11000
    // gives 550, 11001 gives 551.
    return std::ceil((m_frame_rect.m_x_max - m_frame_rect.m_x_min) / 20.0f);
}

float movie_def_impl::get_height_pixels() const
{
    return std::ceil((m_frame_rect.m_y_max - m_frame_rect.m_y_min) / 20.0f);
}

void movie_def_impl::visit_imported_movies(import_visitor* visitor)
{
    if (!visitor)
        return;
    // Several imports may name the same file; the set makes the visitor see it once, at its first
    // appearance in m_imports.
    stringi_hash<bool> visited;
    for (const import_info& info : m_imports) {
        const vx_stringi url(info.m_source_url);
        if (visited.find_index(url) >= 0)
            continue;
        visited.add(url, true);
        visitor->visit(info.m_source_url);
    }
}

bitmap_info* movie_def_impl::get_bitmap_info(int index) const
{
    if (index < 0 || index >= m_bitmap_list.size())
        return nullptr;
    return m_bitmap_list[index].get_ptr();
}

// The result points into the table, so it should not be kept across a later add_symbol_class.
const vx_string* movie_def_impl::get_symbol_class(int id) const
{
    const int index = m_symbol_classes.find_index(id);
    return index < 0 ? nullptr : &m_symbol_classes.entry_at(index).second;
}

// Setting the block already held leaves it intact, and null just drops the current one.
void movie_def_impl::set_abc(abc_def* block)
{
    // Functions point back at their block weakly; dropping them here frees
    // both even while a function is still held elsewhere.
    if (m_abc && m_abc.get_ptr() != block)
        m_abc->clear();
    m_abc = block;
}

// Copies the traits of the instance onto the character as members and returns the constructor
// found under the class name. Null, with no member set, when there is no block, no symbol class
// for the id, or no instance at that index.
as_function* movie_def_impl::instanciate_class(character* instance) const
{
    if (!instance || !m_abc)
        return nullptr;
    // The root clip's id -1 counts as 0; the id selects the instance.
    const int id = instance->get_id() == -1 ? 0 : instance->get_id();
    const vx_string* name = get_symbol_class(id);
    if (!name || id < 0 || id >= m_abc->m_instance.size())
        return nullptr;
    const abc_def& block = *m_abc;
    for (const traits_info& trait : block.m_instance[id].m_traits) {
        as_value value;
        switch (trait.m_kind) {
        case traits_info::TRAIT_SLOT:
        case traits_info::TRAIT_CONST:
            value = as_value(0);
            break;
        case traits_info::TRAIT_METHOD:
        case traits_info::TRAIT_GETTER:
        case traits_info::TRAIT_SETTER:
            // A method index outside the block leaves the value default-constructed; the member is
            // still set, as it is for trait kinds not listed here.
            if (trait.m_index >= 0 && trait.m_index < block.m_method.size())
                value = as_value(static_cast<as_object*>(block.m_method[trait.m_index].get_ptr()));
            break;
        default:
            break;
        }
        instance->set_member(vx_stringi(block.get_multiname_name(trait.m_name)), value);
    }
    return block.get_class_constructor(*name);
}

// frame may be null when only the label's existence matters; it is not written on failure.
bool movie_def_impl::get_labeled_frame(const char* label, int* frame) const
{
    if (!label)
        return false;
    int found = 0;
    if (!m_named_frames.get(vx_stringi(label), &found))
        return false;
    if (frame)
        *frame = found;
    return true;
}

character_def* movie_def_impl::get_exported_resource(const vx_string& name) const
{
    smart_ptr<character_def> def;
    if (!m_exports.get(vx_stringi(name), &def))
        return nullptr;
    // The local reference ends here, but the one in m_exports keeps the object alive for the
    // caller.
    return def.get_ptr();
}

// Only logs; the calling lookup goes on and may still find the id. The format must take exactly
// one int.
void movie_def_impl::check_pending_import(int id, const char* format) const
{
    for (const import_info& info : m_imports) {
        if (info.m_character_id == id) {
            log_msg(format, id);
            return;
        }
    }
}

character_def* movie_def_impl::get_character_def(int id) const
{
    check_pending_import(id, "get_character_def(): character_id %d is still waiting to be imported\n");
    const int index = m_characters.find_index(id);
    return index < 0 ? nullptr : m_characters.entry_at(index).second.get_ptr();
}

font* movie_def_impl::get_font(int id) const
{
    check_pending_import(id, "get_font(): font_id %d is still waiting to be imported\n");
    const int index = m_fonts.find_index(id);
    return index < 0 ? nullptr : m_fonts.entry_at(index).second.get_ptr();
}

bitmap_character_def* movie_def_impl::get_bitmap_character(int id) const
{
    const int index = m_bitmap_characters.find_index(id);
    return index < 0 ? nullptr : m_bitmap_characters.entry_at(index).second.get_ptr();
}

sound_sample* movie_def_impl::get_sound_sample(int id) const
{
    const int index = m_sound_samples.find_index(id);
    return index < 0 ? nullptr : m_sound_samples.entry_at(index).second.get_ptr();
}

void movie_def_impl::add_character(int id, character_def* def)
{
    m_characters.set(id, smart_ptr<character_def>(def));
}

void movie_def_impl::add_font(int id, font* f)
{
    m_fonts.set(id, smart_ptr<font>(f));
}

// The bitmap is also appended to the list behind get_bitmap_info, so its index there follows the
// order of adding. A null definition is stored but adds no bitmap.
void movie_def_impl::add_bitmap_character(int id, bitmap_character_def* def)
{
    smart_ptr<bitmap_character_def> keep(def);
    m_bitmap_characters.set(id, keep);
    if (def)
        add_bitmap_info(def->get_bitmap_info());
}

void movie_def_impl::add_sound_sample(int id, sound_sample* sample)
{
    m_sound_samples.set(id, smart_ptr<sound_sample>(sample));
}

void movie_def_impl::export_resource(const vx_string& name, character_def* def)
{
    m_exports.set(vx_stringi(name), smart_ptr<character_def>(def));
}

// Just records the request, for visit_imported_movies and check_pending_import to read.
void movie_def_impl::add_import(const vx_string& source_url, int id, const vx_string& symbol)
{
    import_info info;
    info.m_source_url = source_url;
    info.m_character_id = id;
    info.m_symbol = symbol;
    m_imports.push_back(info);
}

void movie_def_impl::add_bitmap_info(bitmap_info* info)
{
    m_bitmap_list.push_back(smart_ptr<bitmap_info>(info));
}

// Files the tag under the frame being loaded. A refused tag is deleted at once, so the caller must
// not touch it after this call.
void movie_def_impl::add_execute_tag(execute_tag* tag)
{
    if (!m_playlist.add(m_loading_frame, tag)) {
        log_error("error: a tag of frame %d lies beyond the %d frames of the movie; dropped\n", m_loading_frame,
                  m_frame_count);
        delete tag;
    }
}

void movie_def_impl::add_init_action(int, execute_tag* tag)
{
    if (!m_init_action_list.add(m_loading_frame, tag)) {
        log_error("error: an init action of frame %d lies beyond the %d frames of the movie; dropped\n",
                  m_loading_frame, m_frame_count);
        delete tag;
        return;
    }
    // Reached only for an accepted tag, so dropped init actions do not raise the flag.
    m_has_init_actions = true;
}

// Maps a label to the frame being loaded, for get_labeled_frame; add_frame_label fills a separate
// table, keyed by the frame it is given.
void movie_def_impl::add_frame_name(const char* label)
{
    if (label)
        m_named_frames.set(vx_stringi(label), m_loading_frame);
}

void movie_def_impl::add_frame_label(int frame, const vx_string& label)
{
    m_frame_labels.set(frame, label);
}

void movie_def_impl::add_scene(int frame, const vx_string& name)
{
    m_scenes.set(frame, name);
}

void movie_def_impl::add_symbol_class(int id, const vx_string& class_name)
{
    m_symbol_classes.set(id, class_name);
}

} // namespace swfrt
