#pragma once
// movie_definition: what a playing clip needs of a timeline (header facts,
// frames, bitmaps). movie_definition_sub adds the side that tag loaders
// write into; it is shared by the whole movie (movie_def_impl) and by a
// DefineSprite's timeline (sprite_definition).
#include <cstdint>

#include "swf/character_def.h"
#include "swf/container.h"

namespace swfrt {

class abc_def;

class bitmap_character_def;
class bitmap_info;
class execute_tag;
class font;
class root;
class sound_sample;
struct cxform;
struct matrix;

// Called once per distinct source URL of the pending imports.
class import_visitor {
public:
    virtual ~import_visitor() = default;
    virtual void visit(const vx_string& source_url) = 0;
};

class movie_definition : public character_def {
public:
    explicit movie_definition(player* owner) : character_def(owner) {}
    ~movie_definition() override = default;

    bool is(int class_id) const override { return class_id == AS_MOVIE_DEFINITION || class_id == AS_CHARACTER_DEF; }
    virtual int get_version() const = 0;
    virtual float get_width_pixels() const = 0;
    virtual float get_height_pixels() const = 0;
    virtual int get_frame_count() const = 0;
    virtual float get_frame_rate() const = 0;
    virtual smart_ptr<root> create_instance() = 0;
    virtual void visit_imported_movies(import_visitor* visitor) = 0;
    virtual int get_bitmap_info_count() const = 0;
    virtual bitmap_info* get_bitmap_info(int index) const = 0;
};

class movie_definition_sub : public movie_definition {
public:
    explicit movie_definition_sub(player* owner) : movie_definition(owner) {}
    ~movie_definition_sub() override = default;

    int get_frame_count() const override { return m_frame_count; }
    // The ActionScript 3 block of a DoABC tag; only a movie keeps one.
    virtual void set_abc(abc_def* /*block*/) {}

    // Per-frame data of the playing clips.
    virtual const array<execute_tag*>& get_playlist(int frame) const = 0;
    virtual const array<execute_tag*>* get_init_actions(int frame) const = 0;
    virtual bool has_init_actions() const = 0;
    virtual bool get_labeled_frame(const char* label, int* frame) const = 0;

    // Dictionaries.
    virtual character_def* get_exported_resource(const vx_string& name) const = 0;
    virtual character_def* get_character_def(int id) const = 0;
    virtual font* get_font(int id) const = 0;
    virtual bitmap_character_def* get_bitmap_character(int id) const = 0;
    virtual sound_sample* get_sound_sample(int id) const = 0;
    virtual void add_character(int id, character_def* def) = 0;
    virtual void add_font(int id, font* f) = 0;
    virtual void add_bitmap_character(int id, bitmap_character_def* def) = 0;
    virtual void add_sound_sample(int id, sound_sample* sample) = 0;
    virtual void export_resource(const vx_string& name, character_def* def) = 0;
    virtual void add_import(const vx_string& source_url, int id, const vx_string& symbol) = 0;
    virtual void add_bitmap_info(bitmap_info* info) = 0;

    // Tag-loader side. add_execute_tag and add_init_action take the tag over.
    virtual void add_execute_tag(execute_tag* tag) = 0;
    virtual void add_init_action(int sprite_id, execute_tag* tag) = 0;
    virtual void add_frame_name(const char* label) = 0;
    virtual void add_frame_label(int frame, const vx_string& label) = 0;
    virtual void add_scene(int frame, const vx_string& name) = 0;
    virtual void add_symbol_class(int id, const vx_string& class_name) = 0;
    virtual int get_create_bitmaps() const = 0;
    virtual int get_create_font_shapes() const = 0;
    virtual bool is_multithread() const { return false; }

    int get_loading_frame() const { return m_loading_frame; }
    // A ShowFrame tag: the next tags belong to the following frame.
    void show_frame() { ++m_loading_frame; }
    // The tag loops stop before their next tag once this is set.
    bool is_stop_loading() const { return m_stop_loading != 0; }

    // Stream sound, written by the stream-sound loaders.
    int m_stream_sound_id = -1;
    uint32_t m_stream_sound_format = 0;
    int m_stream_sound_start_frame = -1;
    uint8_t m_flags[3] = {0, 0, 0};  // FileAttributes
    // Per depth, the transforms of the last place tag read for it; they
    // point into place tags of this timeline and serve while loading only.
    hash<int, const cxform*> m_placement_cxforms;
    hash<int, const matrix*> m_placement_matrices;

protected:
    int m_frame_count = 0;
    int m_loading_frame = 0;
    uint8_t m_stop_loading = 0;
};

} // namespace swfrt
