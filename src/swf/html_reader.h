#pragma once
// html_reader: lays out a text field's HTML text. It walks the raw text
// once, keeps a stack of run styles and hands each stretch of text and
// each image to the field. Tags: p, font (face, color, size), b, i, u and
// img (src, width, height); every other tag is skipped, and any closing
// tag pops the top style.
#include "swf/container.h"
#include "swf/container_hash.h"
#include "swf/container_string.h"
#include "swf/edit_text_character.h"

namespace swfrt {

class html_reader {
public:
    // A tag's text between '<' and '>' is cut to this many bytes.
    static constexpr int k_max_tag_length = 511;

    html_reader() = default;
    ~html_reader();
    html_reader(const html_reader&) = delete;
    html_reader& operator=(const html_reader&) = delete;

    void parse(edit_text_character* field);
    // Splits one tag's text into "name" and its attributes; false for a
    // closing tag or an attribute value that is not properly quoted (what
    // was stored before stays).
    static bool parse_tag(stringi_hash<vx_string>* attributes, const char* tag);

    // The colour of a font tag's "color" value as 0xAARRGGBB, and the size
    // of its "size" value in twips against the reference size.
    static uint32_t parse_color(const char* value);
    static int parse_size(const char* value, int reference);

private:
    // The style stack: a tag asking for the style already on top (as
    // repeated unclosed tags do) counts on that entry instead of adding a
    // copy. m_repeats[i] is how many more pushes m_styles[i] stands for.
    void push_style(const edit_text_character::text_attributes& style);
    void pop_style();

    array<edit_text_character::text_attributes> m_styles;
    array<int> m_repeats;
    int m_depth = 0;  // pushes not yet popped
};

} // namespace swfrt
