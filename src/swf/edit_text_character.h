#pragma once
// edit_text_character: a text field on the display list. It keeps its
// text as one raw string and lays it out into text records whenever the
// text, the style or the focus changes; it follows the variable it is
// bound to, answers its ActionScript properties and takes focus and keys.
#include "swf/character.h"
#include "swf/container_string.h"
#include "swf/edit_text_character_def.h"
#include "swf/font.h"
#include "swf/smart_ptr.h"
#include "swf/text_glyph_record.h"

namespace swfrt {

class as_textformat;
struct fn_call;

class edit_text_character : public character {
public:
    // The style of one formatted run.
    struct text_attributes {
        smart_ptr<font> m_font;
        int m_size = 12;  // twips
        rgba m_color;
        bool m_underline = false;
    };

    edit_text_character(player* owner, character* parent, edit_text_character_def* def, int id);
    ~edit_text_character() override;

    bool is(int class_id) const override
    {
        return class_id == AS_EDIT_TEXT || class_id == AS_CHARACTER || class_id == AS_OBJECT;
    }
    character_def* get_character_def() override { return m_def.get_ptr(); }
    root* get_root() override;

    // Text and binding.
    void set_text_value(const vx_string& text, bool html);
    void set_text(const vx_string& text, bool html);
    const char* to_string() override;
    void advance(float delta) override;
    const vx_string& get_text() const { return m_text; }
    const vx_string& get_var_name() const { return m_def->m_var_name; }

    // Properties and methods.
    bool get_member(const vx_stringi& name, as_value* out) override;
    void set_member(const vx_stringi& name, const as_value& value) override;
    void reset_format(as_object* format);

    // Focus, keys and the mouse.
    bool on_event(const event_id& id) override;
    character* get_topmost_mouse_entity(float x, float y) override;
    bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) == this; }
    bool can_handle_mouse_event() override { return !m_def->m_readonly; }

    // Layout.
    void format_text(bool html);
    void append_text(const vx_string& text, text_attributes& attributes, bool html);
    void append_image(const vx_string& name, int width, int height);

    // Drawing.
    void display() override;
    void show_cursor();

    // State read by the drawing, the HTML reader and tests.
    const array<text_glyph_record>& get_records() const { return m_records; }
    const rect& get_text_extent() const { return m_text_bounding_box; }
    bool has_focus() const { return m_has_focus; }
    int get_cursor() const { return m_cursor; }
    float get_cursor_x() const { return m_xcursor; }
    float get_cursor_y() const { return m_ycursor; }
    const rgba& get_text_color() const { return m_color; }
    float get_text_height() const { return m_text_height; }
    font* get_font() const { return m_font.get_ptr(); }
    edit_text_character_def* get_def() const { return m_def.get_ptr(); }

    // The count of missing-glyph messages of the program run (at most 10).
    static int missing_glyph_messages();

private:
    // The target that holds the bound variable and its name; null when
    // the path resolves to nothing.
    as_object* find_binding(vx_string* variable);
    // Moves the records of one finished line by the alignment rule.
    void align_line(int first_record, float extra, bool skip_last_record);
    float box_width() const { return m_def->m_rect.m_x_max - m_def->m_rect.m_x_min; }
    // The glyph storage of the last layout's records, emptied, for the
    // runs of the next one.
    void keep_glyph_storage();
    void take_glyph_storage(array<glyph>& glyphs, int room);

    smart_ptr<edit_text_character_def> m_def;
    array<text_glyph_record> m_records;
    // A field is laid out again on every key and property change; the
    // next layout reuses these instead of allocating as many lists again.
    array<array<glyph>> m_spare_glyphs;
    rect m_text_bounding_box;
    vx_string m_text;
    bool m_has_focus = false;
    int m_cursor = 0;
    float m_xcursor = 0.0f;
    float m_ycursor = 0.0f;
    float m_x_continuation = 0.0f;
    float m_y_continuation = 0.0f;
    int m_line_start_record = 0;
    int m_break_record = 0;
    int m_break_glyph = -1;

public:
    // The field's own style, copied from the definition and changed by
    // scripts.
    rgba m_color;
    float m_text_height = 0.0f;
    smart_ptr<font> m_font;
    int m_alignment = 0;
    float m_left_margin = 0.0f;
    float m_right_margin = 0.0f;
    float m_indent = 0.0f;
    float m_leading = 0.0f;
    rgba m_background_color{255, 255, 255, 255};
};

// The TextField constructor of the ActionScript globals.
void as_global_textfield_ctor(const fn_call& fn);
// The text fields' methods getTextFormat and setTextFormat.
void get_textformat(const fn_call& fn);
void set_textformat(const fn_call& fn);

} // namespace swfrt
