/*
 * Reads a small set of HTML tags from an edit field's text and appends styled runs and images to
 * that field. parse walks the text once, handing each stretch between tags to the field with the
 * style on top of a stack. An opening font, b, i or u tag pushes a changed copy of that style, and
 * a closing tag pops one level. Equal neighbouring styles share one entry with a repeat count, so
 * deep nesting stays cheap. The stack lives in the reader and is emptied when parse ends.
 */
#include "swf/html_reader.h"

#include <cstdlib>
#include <cstring>

#include "swf/swfrt_alloc.h"
#include "swf/utf8.h"

namespace swfrt {

namespace {

// Sizes stay far from the int range, whatever a tag asks for.
constexpr long k_size_limit = 1000000;

long clamp_size(long v)
{
    return v < -k_size_limit ? -k_size_limit : (v > k_size_limit ? k_size_limit : v);
}

long read_decimal(const char* text)
{
    // strtol stops at the first character that is not a digit and gives 0 without a number: "12px"
    // gives 12, an empty text 0.
    return clamp_size(std::strtol(text, nullptr, 10));
}

bool is_blank(char c)
{
    return c == ' ';
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of a tag's name, as parse_tag finds it: up to the first
// blank, or without one up to the first '/', or the whole tag.
int tag_name_length(const char* tag, int length)
{
    // "br/" gives 2. A blank takes precedence over a slash, even one that comes earlier.
    const void* end = std::memchr(tag, ' ', static_cast<size_t>(length));
    if (!end)
        end = std::memchr(tag, '/', static_cast<size_t>(length));
    return end ? static_cast<int>(static_cast<const char*>(end) - tag) : length;
}

font* derived_font(const smart_ptr<font>& base, player* owner)
{
    // A separate font, since setting the name, bold or italic on the base would also change the
    // field and the outer styles that share it.
    font* f = new (swf::MEMHINT_DEFAULT) font(owner);
    if (base)
        f->copy_from(base.get_ptr());
    return f;
}

} // namespace

html_reader::~html_reader() = default;

void html_reader::push_style(const edit_text_character::text_attributes& style)
{
    // The depth equals the number of stored styles plus all repeat counts; push and pop both have
    // to keep it so.
    ++m_depth;
    if (!m_styles.is_empty()) {
        const edit_text_character::text_attributes& top = m_styles.back();
        // Fonts are compared by pointer, so two equal copies count as different styles.
        if (top.m_font.get_ptr() == style.m_font.get_ptr() && top.m_size == style.m_size &&
            top.m_color == style.m_color && top.m_underline == style.m_underline) {
            ++m_repeats.back();
            return;
        }
    }
    m_styles.push_default() = style;
    // The two arrays run in parallel, one count for each stored style.
    m_repeats.push_back(0);
}

void html_reader::pop_style()
{
    // The field's own style stays at the bottom.
    if (m_depth <= 1)
        return;
    --m_depth;
    // Undoes the latest push: a repeat first, the entry itself only when none is left.
    if (m_repeats.back() > 0) {
        --m_repeats.back();
        return;
    }
    m_styles.pop_back();
    m_repeats.pop_back();
}

uint32_t html_reader::parse_color(const char* value)
{
    if (value[0] == '#') {
        // Digits count from the end; short forms are not widened.
        uint32_t sum = 0;
        // The weight is unsigned and wraps to 0 after eight digits, so characters further left add
        // nothing. "#F00" gives 15 * 256 = 0x0F00, a dark green.
        uint32_t weight = 1;
        for (int i = static_cast<int>(std::strlen(value)) - 1; i >= 1; --i) {
            const int digit = hex_digit(value[i]);
            // Zeros and characters that are no hex digit add nothing but still take up their
            // place: "#1G2" gives 256 + 2 = 258.
            if (digit > 0)
                sum += static_cast<uint32_t>(digit) * weight;
            weight *= 16;
        }
        return sum | 0xFF000000u;
    }
    // Without '#' the value is decimal: "255" gives 0xFF0000FF, blue.
    return static_cast<uint32_t>(std::strtol(value, nullptr, 10)) | 0xFF000000u;
}

int html_reader::parse_size(const char* value, int reference)
{
    // A share of the enclosing size: "50%" of 240 gives 120.
    if (std::strchr(value, '%')) {
        vx_string number(value);
        number.resize(number.length() - 1);
        return static_cast<int>(clamp_size(static_cast<long>(reference) * read_decimal(number.c_str()) / 100));
    }
    // A sign makes the size relative, with 20 units to each step: "+2" on 240 gives 280, and "-2"
    // gives 200.
    if (value[0] == '+')
        return static_cast<int>(clamp_size(reference + read_decimal(value + 1) * 20));
    if (value[0] == '-')
        return static_cast<int>(clamp_size(reference - read_decimal(value + 1) * 20));
    const long v = read_decimal(value);
    // A plain "12" gives 240; zero or a text without a number keeps the enclosing size.
    return v > 0 ? static_cast<int>(clamp_size(v * 20)) : reference;
}

bool html_reader::parse_tag(stringi_hash<vx_string>* attributes, const char* tag)
{
    if (tag[0] == '/')
        return false;
    const int length = static_cast<int>(std::strlen(tag));
    const char* name_end = std::strchr(tag, ' ');
    if (!name_end)
        name_end = std::strchr(tag, '/');
    if (!name_end)
        name_end = tag + length;
    attributes->set("name", vx_string(tag, static_cast<int>(name_end - tag)));

    const char* p = tag;
    while (const char* equals = std::strchr(p, '=')) {
        const char* name_start = equals;
        // Walks back to the blank before the name: in font color="#FF0000" the equals sign is at
        // 10 and the name starts at 5.
        while (name_start > tag && !is_blank(name_start[-1]))
            --name_start;
        const char* quote = std::strpbrk(equals + 1, "\"'");
        if (!quote)
            return false;
        // The value ends at the same kind of quote that opened it, so the other kind may stand
        // inside.
        const char* closing = std::strchr(quote + 1, *quote);
        if (!closing)
            return false;
        attributes->set(vx_string(name_start, static_cast<int>(equals - name_start)),
                        vx_string(quote + 1, static_cast<int>(closing - quote - 1)));
        // Going on after the closing quote keeps an equals sign inside a value from being read as
        // another attribute.
        p = closing + 1;
    }
    return true;
}

void html_reader::parse(edit_text_character* field)
{
    // Works on its own copy, because s points into the text while the field is being appended to.
    const vx_string text(field->get_text());
    const int length = text.length();
    if (length == 0)
        return;
    const char* s = text.c_str();

    edit_text_character::text_attributes base;
    base.m_font = field->get_font();
    base.m_size = static_cast<int>(field->get_text_height());
    base.m_color = field->get_text_color();
    // With the field's own style at the bottom, which pop_style never removes, m_styles.back() is
    // valid throughout the loop.
    push_style(base);
    int paragraphs = 0;
    // Every font but the field's own was made below: a copy without glyph
    // tables, so one that already has what a tag asks for is what a fresh
    // copy would be, and nested tags share it.
    const font* field_font = base.m_font.get_ptr();
    auto made_here = [field_font](const smart_ptr<font>& f) { return f && f.get_ptr() != field_font; };

    int i = 0;
    while (i < length) {
        if (s[i] != '<') {
            const char* next = static_cast<const char*>(std::memchr(s + i, '<', static_cast<size_t>(length - i)));
            const int run_end = next ? static_cast<int>(next - s) : length;
            field->append_text(vx_string(s + i, run_end - i), m_styles.back(), true);
            i = run_end;
            continue;
        }
        const char* close = static_cast<const char*>(std::memchr(s + i, '>', static_cast<size_t>(length - i)));
        if (!close)
            break;  // an unclosed tag ends the text
        const int tag_end = static_cast<int>(close - s);
        ++i;
        if (i >= length)
            break;
        if (s[i] == '/') {
            pop_style();
            i = tag_end + 1;
            continue;
        }

        int tag_length = tag_end - i;
        // An overlong tag is cut at a character boundary, so no UTF-8 sequence is split; the
        // position still moves past the whole tag.
        if (tag_length > k_max_tag_length)
            tag_length = utf8_boundary_at_or_before(s + i, k_max_tag_length);
        const char* tag_text = s + i;
        // The tag's text ends at a zero byte, as it does for parse_tag.
        if (const void* zero = std::memchr(tag_text, 0, static_cast<size_t>(tag_length)))
            tag_length = static_cast<int>(static_cast<const char*>(zero) - tag_text);
        i = tag_end + 1;
        // Most tags carry no attribute: their name is compared in place,
        // without the copy and the table every attribute tag needs.
        stringi_hash<vx_string> attributes;
        vx_string attribute_name;
        const char* name = tag_text;
        int name_length = 0;
        if (std::memchr(tag_text, '=', static_cast<size_t>(tag_length))) {
            parse_tag(&attributes, vx_string(tag_text, tag_length).c_str());
            attributes.get("name", &attribute_name);
            // Points into attribute_name, which therefore has to live as long as is_tag is used.
            name = attribute_name.c_str();
            name_length = attribute_name.length();
        } else {
            name_length = tag_name_length(tag_text, tag_length);
        }
        // Neither name holds a zero byte: the tag's text ends at the first.
        auto is_tag = [name, name_length](const char* wanted) {
            int k = 0;
            while (k < name_length && wanted[k] != 0 && wanted[k] == name[k])
                ++k;
            // Both have to end together, so "p" does not match "pre".
            return k == name_length && wanted[k] == 0;
        };
        // A copy, so changes for this tag leave the enclosing style on the stack as it was.
        edit_text_character::text_attributes style = m_styles.back();
        vx_string value;
        if (is_tag("p")) {
            // The break goes in front of each paragraph but the first: three paragraphs give two
            // breaks.
            if (paragraphs != 0)
                field->append_text(vx_string("\n"), m_styles.back(), true);
            ++paragraphs;
        } else if (is_tag("font")) {
            if (attributes.get("face", &value) && !(made_here(style.m_font) && style.m_font->get_name() == value)) {
                font* f = derived_font(style.m_font, field->get_player());
                f->set_name(value);
                style.m_font = f;
            }
            if (attributes.get("color", &value) && !value.is_empty()) {
                const uint32_t c = parse_color(value.c_str());
                // Red, green and blue come from bits 16, 8 and 0; the alpha is fixed at 255 here.
                style.m_color = rgba(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                     static_cast<uint8_t>(c), 255);
            }
            if (attributes.get("size", &value))
                style.m_size = parse_size(value.c_str(), style.m_size);
            // Pushed even when no attribute changed anything, so the closing tag has its own level
            // to pop.
            push_style(style);
        } else if (is_tag("b") || is_tag("i")) {
            const bool bold = is_tag("b");
            const font* current = style.m_font.get_ptr();
            // Within "b" inside "b" the font is already a bold copy and is kept, so the push only
            // raises a repeat count.
            if (!(made_here(style.m_font) && (bold ? current->is_bold() : current->is_italic()))) {
                font* f = derived_font(style.m_font, field->get_player());
                if (bold)
                    f->set_bold(true);
                else
                    f->set_italic(true);
                style.m_font = f;
            }
            push_style(style);
        } else if (is_tag("u")) {
            style.m_underline = true;
            push_style(style);
        } else if (is_tag("img")) {
            vx_string src, width, height;
            attributes.get("src", &src);
            attributes.get("width", &width);
            attributes.get("height", &height);
            // A missing width or height leaves an empty string and is passed on as 0.
            field->append_image(src, static_cast<int>(read_decimal(width.c_str())),
                                static_cast<int>(read_decimal(height.c_str())));
        }
    }
    // Also drops the references to the derived fonts and readies the reader for another parse.
    m_styles.clear();
    m_repeats.clear();
    m_depth = 0;
}

} // namespace swfrt
