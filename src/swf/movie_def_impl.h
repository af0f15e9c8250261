#pragma once
// movie_def_impl: the parsed, shared form of one SWF file: header facts,
// the dictionaries the definition tags fill, and per frame the execute
// tags that a playing clip runs. The player makes one per file and keeps
// it in its library; roots and clips hold it while they play.
#include "swf/frame_tag_lists.h"
#include "swf/abc_def.h"
#include "swf/movie_definition.h"
#include "swf/swfrt_types.h"

namespace swfrt {

class stream;
class vx_file;

class movie_def_impl : public movie_definition_sub {
public:
    enum create_bitmaps_flag {
        DO_LOAD_BITMAPS = 0,
        DO_NOT_LOAD_BITMAPS = 1,
    };
    enum create_font_shapes_flag {
        DO_LOAD_FONT_SHAPES = 0,
        DO_NOT_LOAD_FONT_SHAPES = 1,
    };

    movie_def_impl(player* owner, create_bitmaps_flag bitmaps, create_font_shapes_flag font_shapes);
    ~movie_def_impl() override;

    bool is(int class_id) const override
    {
        return class_id == AS_MOVIE_DEF_IMPL || class_id == AS_MOVIE_DEFINITION || class_id == AS_CHARACTER_DEF;
    }

    // Reads the header and runs the whole tag loop; takes the source over
    // and releases it (and the body file and stream) before returning.
    // False when the header is not an SWF header: the definition then stays
    // empty and must not be played.
    bool read(vx_file* source);

    int get_file_bytes() const { return m_file_end_pos; }
    int get_loaded_bytes() const { return m_loaded_bytes; }
    void set_frame_rate(float rate) { m_frame_rate = rate; }
    const rect& get_frame_rect() const { return m_frame_rect; }

    // Builds the root and its root clip (each call a new one), played by
    // the given player or, for null, by the one that read the file.
    smart_ptr<root> create_root(player* owner = nullptr);
    // create_root, then frame 0 of the root clip at once.
    smart_ptr<root> create_instance() override;
    smart_ptr<root> create_instance_for(player* owner);

    int get_version() const override { return m_version; }
    float get_width_pixels() const override;
    float get_height_pixels() const override;
    float get_frame_rate() const override { return m_frame_rate; }
    void visit_imported_movies(import_visitor* visitor) override;
    int get_bitmap_info_count() const override { return m_bitmap_list.size(); }
    bitmap_info* get_bitmap_info(int index) const override;
    // The members of the symbol class's instance and its constructor.
    as_function* instanciate_class(character* instance) const override;
    // A later block replaces an earlier one.
    void set_abc(abc_def* block) override;
    abc_def* get_abc() const { return m_abc.get_ptr(); }

    const array<execute_tag*>& get_playlist(int frame) const override { return m_playlist.get(frame); }
    const array<execute_tag*>* get_init_actions(int frame) const override { return &m_init_action_list.get(frame); }
    bool has_init_actions() const override { return m_has_init_actions; }
    bool get_labeled_frame(const char* label, int* frame) const override;

    character_def* get_exported_resource(const vx_string& name) const override;
    character_def* get_character_def(int id) const override;
    font* get_font(int id) const override;
    bitmap_character_def* get_bitmap_character(int id) const override;
    sound_sample* get_sound_sample(int id) const override;
    void add_character(int id, character_def* def) override;
    void add_font(int id, font* f) override;
    void add_bitmap_character(int id, bitmap_character_def* def) override;
    void add_sound_sample(int id, sound_sample* sample) override;
    void export_resource(const vx_string& name, character_def* def) override;
    void add_import(const vx_string& source_url, int id, const vx_string& symbol) override;
    void add_bitmap_info(bitmap_info* info) override;

    void add_execute_tag(execute_tag* tag) override;
    void add_init_action(int sprite_id, execute_tag* tag) override;
    void add_frame_name(const char* label) override;
    void add_frame_label(int frame, const vx_string& label) override;
    void add_scene(int frame, const vx_string& name) override;
    void add_symbol_class(int id, const vx_string& class_name) override;
    int get_create_bitmaps() const override { return m_create_bitmaps; }
    int get_create_font_shapes() const override { return m_create_font_shapes; }
    bool is_multithread() const override { return m_loaded; }

    // The symbol class of an id, or null.
    const vx_string* get_symbol_class(int id) const;

private:
    struct import_info {
        vx_string m_source_url;
        int m_character_id = 0;
        vx_string m_symbol;
    };

    void read_tags();
    // Logs when a lookup meets an id that still waits for its import.
    void check_pending_import(int id, const char* format) const;

    hash<int, smart_ptr<character_def>> m_characters;
    hash<int, smart_ptr<font>> m_fonts;
    hash<int, smart_ptr<bitmap_character_def>> m_bitmap_characters;
    hash<int, smart_ptr<sound_sample>> m_sound_samples;
    frame_tag_lists m_playlist;
    frame_tag_lists m_init_action_list;
    stringi_hash<int> m_named_frames;
    stringi_hash<smart_ptr<character_def>> m_exports;
    array<import_info> m_imports;
    array<smart_ptr<bitmap_info>> m_bitmap_list;
    create_bitmaps_flag m_create_bitmaps;
    create_font_shapes_flag m_create_font_shapes;
    rect m_frame_rect;
    float m_frame_rate = 30.0f;
    int m_version = 0;
    int m_loaded_bytes = 0;
    stream* m_stream = nullptr;
    int m_file_end_pos = 0;
    vx_file* m_body_file = nullptr;
    vx_file* m_inflater_file = nullptr;  // under the read-ahead of a compressed body
    vx_file* m_source_file = nullptr;
    bool m_loaded = false;  // the tag loop has run
    bool m_has_init_actions = false;
    hash<int, vx_string> m_symbol_classes;
    smart_ptr<abc_def> m_abc;
    hash<int, vx_string> m_scenes;
    hash<int, vx_string> m_frame_labels;
};

} // namespace swfrt
