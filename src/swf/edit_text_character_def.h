#pragma once
// edit_text_character_def: the definition of a text field (box, flags,
// default style, layout settings, bound variable, initial text), read from
// DefineEditText or made at run time by createTextField and TextField().
#include "swf/character_def.h"
#include "swf/container_string.h"
#include "swf/font.h"
#include "swf/swfrt_types.h"

namespace swfrt {

class movie_definition_sub;

class edit_text_character_def : public character_def {
public:
    enum alignment {
        ALIGN_LEFT = 0,
        ALIGN_RIGHT = 1,
        ALIGN_CENTER = 2,
        ALIGN_JUSTIFY = 3,
    };

    explicit edit_text_character_def(player* owner);
    // A run-time field of width x height pixels with a font of its own.
    edit_text_character_def(player* owner, int width, int height);
    ~edit_text_character_def() override;

    bool is(int class_id) const override { return class_id == AS_EDIT_TEXT || class_id == AS_CHARACTER_DEF; }
    void get_bound(rect* bound) override { *bound = m_rect; }
    character* create_character_instance(character* parent, int id) override;
    void csm_textsetting(stream* in, int tag_code) override;

    // The DefineEditText body after the character id.
    void read(stream* in, int tag_code, movie_definition_sub* def);

    movie_definition_sub* m_root_def = nullptr;
    rect m_rect;
    vx_string m_var_name;
    uint8_t m_word_wrap = 0;
    uint8_t m_multiline = 0;
    uint8_t m_password = 0;
    uint8_t m_readonly = 0;
    uint8_t m_auto_size = 0;
    uint8_t m_no_select = 0;
    uint8_t m_border = 0;
    uint8_t m_html = 0;
    uint8_t m_use_outlines = 0;
    int m_font_id = -1;
    smart_ptr<font> m_font;
    float m_text_height = 240.0f;
    rgba m_color{0, 0, 0, 255};
    int m_max_length = 0;
    int m_alignment = ALIGN_LEFT;  // an alignment; any byte of the tag
    float m_left_margin = 0.0f;
    float m_right_margin = 0.0f;
    float m_indent = 0.0f;
    float m_leading = 0.0f;
    vx_string m_default_text;
    bool m_use_flash_type = false;
    int m_grid_fit = 0;
    float m_thickness = 0.0f;
    float m_sharpness = 0.0f;
};

// The loader of tag 37.
void define_edit_text_loader(stream* in, int tag_code, movie_definition_sub* def);

} // namespace swfrt
