#pragma once
// The tag loaders of the movie model and the registration of the loader
// table. Each reads one tag body from the stream into the definition being
// loaded (the movie or a sprite); the tag loop skips what a loader leaves.
namespace swfrt {

class movie_definition_sub;
class stream;
struct video_texture;

// Registers the loaders once; later calls add nothing.
void ensure_loaders_registered();

// The game's texture loader: export name and size to a texture, or null.
using texture_loader_callback = video_texture* (*)(const char* name, int width, int height);
void register_texture_loader_callback(texture_loader_callback loader);
texture_loader_callback get_texture_loader_callback();
// Diagnostic switch; nothing sets it.
bool get_verbose_parse();

void end_loader(stream* in, int tag_code, movie_definition_sub* def);
void null_loader(stream* in, int tag_code, movie_definition_sub* def);
void jpeg_tables_loader(stream* in, int tag_code, movie_definition_sub* def);
void set_background_color_loader(stream* in, int tag_code, movie_definition_sub* def);
void sprite_loader(stream* in, int tag_code, movie_definition_sub* def);
void frame_label_loader(stream* in, int tag_code, movie_definition_sub* def);
void define_scene_loader(stream* in, int tag_code, movie_definition_sub* def);
void symbol_class_loader(stream* in, int tag_code, movie_definition_sub* def);
void define_font_name(stream* in, int tag_code, movie_definition_sub* def);
void define_csm_textsetting_loader(stream* in, int tag_code, movie_definition_sub* def);
void export_loader(stream* in, int tag_code, movie_definition_sub* def);
void import_loader(stream* in, int tag_code, movie_definition_sub* def);
void define_enable_debugger_loader(stream* in, int tag_code, movie_definition_sub* def);
void define_metadata_loader(stream* in, int tag_code, movie_definition_sub* def);
void define_video_loader(stream* in, int tag_code, movie_definition_sub* def);
void video_loader(stream* in, int tag_code, movie_definition_sub* def);
void define_tabindex_loader(stream* in, int tag_code, movie_definition_sub* def);
void define_file_attribute_loader(stream* in, int tag_code, movie_definition_sub* def);
void define_sound_loader(stream* in, int tag_code, movie_definition_sub* def);
void start_sound_loader(stream* in, int tag_code, movie_definition_sub* def);
void sound_stream_head_loader(stream* in, int tag_code, movie_definition_sub* def);
void sound_stream_block_loader(stream* in, int tag_code, movie_definition_sub* def);
void define_bits_jpeg_loader(stream* in, int tag_code, movie_definition_sub* def);
void define_bits_jpeg2_loader(stream* in, int tag_code, movie_definition_sub* def);
void define_bits_jpeg3_loader(stream* in, int tag_code, movie_definition_sub* def);
void define_bits_lossless_2_loader(stream* in, int tag_code, movie_definition_sub* def);
void define_native_image_loader(stream* in, int tag_code, movie_definition_sub* def);
// DefineShape 1 to 4 (tags 2, 22, 32, 83).
void define_shape_loader(stream* in, int tag_code, movie_definition_sub* def);
// DefineButton and DefineButton2 (tags 7, 34); DefineButtonSound (17).
void button_character_loader(stream* in, int tag_code, movie_definition_sub* def);
void button_sound_loader(stream* in, int tag_code, movie_definition_sub* def);
// DefineMorphShape and DefineMorphShape2 (tags 46, 84).
void define_morph_shape_loader(stream* in, int tag_code, movie_definition_sub* def);
// DoABC (tag 82).
void do_abc_loader(stream* in, int tag_code, movie_definition_sub* def);
void place_object_2_loader(stream* in, int tag_code, movie_definition_sub* def);
void remove_object_2_loader(stream* in, int tag_code, movie_definition_sub* def);

} // namespace swfrt
