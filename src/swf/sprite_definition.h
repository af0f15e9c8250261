#pragma once
// sprite_definition: the timeline of one movie clip symbol (a DefineSprite
// tag), or the one-frame empty timeline of a clip made at run time. What a
// sprite cannot hold itself (characters, fonts, bitmaps, sounds, exports)
// it asks its movie for; tags that would add such things are refused.
#include "swf/frame_tag_lists.h"
#include "swf/movie_definition.h"

namespace swfrt {

class stream;

class sprite_definition : public movie_definition_sub {
public:
    // With a parent: empty, to be read. Without one: complete at once, one
    // frame holding one do-nothing tag.
    sprite_definition(player* owner, movie_definition_sub* parent);
    ~sprite_definition() override;

    bool is(int class_id) const override
    {
        return class_id == AS_SPRITE_DEFINITION || class_id == AS_MOVIE_DEFINITION || class_id == AS_CHARACTER_DEF;
    }

    // Reads a DefineSprite body after its id, up to the end of the tag.
    void read(stream* in);
    // Sizes the timeline (used by read; the tag loops then fill it).
    void set_frame_count(int count);

    character* create_character_instance(character* parent, int id) override;

    int get_version() const override;
    float get_width_pixels() const override { return 1.0f; }
    float get_height_pixels() const override { return 1.0f; }
    float get_frame_rate() const override;
    smart_ptr<root> create_instance() override;
    void visit_imported_movies(import_visitor*) override {}
    int get_bitmap_info_count() const override { return 0; }
    bitmap_info* get_bitmap_info(int) const override { return nullptr; }

    const array<execute_tag*>& get_playlist(int frame) const override { return m_playlist.get(frame); }
    const array<execute_tag*>* get_init_actions(int) const override { return nullptr; }
    bool has_init_actions() const override { return false; }
    bool get_labeled_frame(const char* label, int* frame) const override;

    // The parent's answers; none without a parent.
    character_def* get_exported_resource(const vx_string& name) const override;
    character_def* get_character_def(int id) const override;
    font* get_font(int id) const override;
    bitmap_character_def* get_bitmap_character(int id) const override;
    sound_sample* get_sound_sample(int id) const override;
    // Refused with an error line.
    void add_character(int id, character_def* def) override;
    void add_font(int id, font* f) override;
    void add_bitmap_character(int id, bitmap_character_def* def) override;
    void add_sound_sample(int id, sound_sample* sample) override;
    void export_resource(const vx_string& name, character_def* def) override;
    void add_init_action(int sprite_id, execute_tag* tag) override;
    void add_import(const vx_string&, int, const vx_string&) override {}
    void add_bitmap_info(bitmap_info*) override {}

    void add_execute_tag(execute_tag* tag) override;
    void add_frame_name(const char* label) override;
    void add_frame_label(int, const vx_string&) override {}
    void add_scene(int, const vx_string&) override {}
    void add_symbol_class(int, const vx_string&) override {}
    int get_create_bitmaps() const override { return 0; }
    int get_create_font_shapes() const override { return 0; }

    // Null once the movie is gone.
    movie_definition_sub* get_parent() const { return m_parent.get_ptr(); }

private:
    // Weak: the movie holds the sprite through its dictionary.
    weak_ptr<movie_definition_sub> m_parent;
    frame_tag_lists m_playlist;
    stringi_hash<int>* m_named_frames = nullptr;
};

} // namespace swfrt
