/*
 * Fills the tag loader table from one fixed list that pairs SWF tag codes with reader functions. A
 * reader that serves several versions of a tag has a row for each code, as define_shape_loader has
 * for 2, 22, 32 and 83. The whole list is registered in one go, unless the table reports that it
 * is set up already.
 */
#include "swf/do_action.h"
#include "swf/tag_loader_table.h"
#include "swf/tag_loaders.h"

namespace swfrt {

namespace {

// One line of the list. No code appears twice, so the order of the rows carries no meaning.
struct loader_row {
    int code;
    tag_loader loader;
};

// Only tags whose readers exist have a row; every other code is reported by
// the tag loop and skipped.
const loader_row s_rows[] = {
    {0, end_loader},
    {2, define_shape_loader},
    {4, place_object_2_loader},
    {5, remove_object_2_loader},
    {6, define_bits_jpeg_loader},
    {7, button_character_loader},
    {8, jpeg_tables_loader},
    {9, set_background_color_loader},
    {12, do_action_loader},
    {14, define_sound_loader},
    {15, start_sound_loader},
    {17, button_sound_loader},
    {18, sound_stream_head_loader},
    {19, sound_stream_block_loader},
    {20, define_bits_lossless_2_loader},
    {21, define_bits_jpeg2_loader},
    {22, define_shape_loader},
    {24, null_loader},
    {26, place_object_2_loader},
    {28, remove_object_2_loader},
    {32, define_shape_loader},
    {34, button_character_loader},
    {35, define_bits_jpeg3_loader},
    {36, define_bits_lossless_2_loader},
    {39, sprite_loader},
    {43, frame_label_loader},
    {45, sound_stream_head_loader},
    {46, define_morph_shape_loader},
    {56, export_loader},
    {57, import_loader},
    {58, define_enable_debugger_loader},
    {59, do_init_action_loader},
    {60, define_video_loader},
    {61, video_loader},
    {64, define_enable_debugger_loader},
    {66, define_tabindex_loader},
    {69, define_file_attribute_loader},
    {70, place_object_2_loader},
    {74, define_csm_textsetting_loader},
    {76, symbol_class_loader},
    {77, define_metadata_loader},
    {82, do_abc_loader},
    {83, define_shape_loader},
    {84, define_morph_shape_loader},
    {86, define_scene_loader},
    {88, define_font_name},
    {200, define_native_image_loader},
};

} // namespace

void ensure_loaders_registered()
{
    // The table is shared, so a repeated call must leave it alone instead of registering each code
    // again.
    if (is_tag_loaders_initialized())
        return;
    for (const loader_row& row : s_rows)
        register_tag_loader(row.code, row.loader);
}

} // namespace swfrt
