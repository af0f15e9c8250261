// Text field layout: runs placed on baselines, wrapped at the box width,
// aligned line by line, with the cursor position and the text extent.
#include <algorithm>

#include "swf/bitmap_character.h"
#include "swf/character_def.h"
#include "swf/edit_text_character.h"
#include "swf/html_reader.h"
#include "swf/render.h"
#include "swf/swfrt_log.h"
#include "swf/tag_loaders.h"
#include "swf/utf8.h"

namespace swfrt {

namespace {

// Every line gives up this much of the box (twips).
constexpr float k_line_margin = 80.0f;

// Counted over all fields together, so that a font without glyphs cannot fill the log with a
// message per character and layout.
int s_missing_glyph_messages = 0;

bool is_no_break_after(uint32_t next)
{
    // A space before one of these marks is no break opportunity, so a wrap there cannot put the
    // mark at the start of a line.
    return next == ':' || next == '!' || next == '?' || next == '.' || next == ',';
}

// The code point after the cursor, without moving it.
uint32_t peek_next(const char* cursor)
{
    return decode_next_unicode_character(&cursor);
}

} // namespace

int edit_text_character::missing_glyph_messages()
{
    return s_missing_glyph_messages;
}

void edit_text_character::keep_glyph_storage()
{
    // Last record first, so that the first run of the next layout takes
    // the first record's storage.
    for (int i = m_records.size() - 1; i >= 0; --i) {
        array<glyph>& glyphs = m_records[i].m_glyphs;
        if (glyphs.capacity() == 0)
            continue;
        // Emptied before it is handed on: the glyphs and their references go now, the memory waits
        // for take_glyph_storage.
        glyphs.clear();
        m_spare_glyphs.push_default().swap(glyphs);
    }
    m_records.clear();
}

void edit_text_character::take_glyph_storage(array<glyph>& glyphs, int room)
{
    if (!m_spare_glyphs.is_empty()) {
        glyphs.swap(m_spare_glyphs.back());
        m_spare_glyphs.pop_back();
    }
    if (glyphs.capacity() < room)
        glyphs.reserve(room);
}

void edit_text_character::format_text(bool html)
{
    // Has to come before any new run, since it empties m_records. A field without a font then ends
    // up with no records at all.
    keep_glyph_storage();
    m_text_bounding_box = rect();
    m_x_continuation = 0.0f;
    m_y_continuation = 0.0f;
    m_break_glyph = -1;
    m_line_start_record = 0;
    m_break_record = 0;
    if (!m_font)
        return;

    if (html) {
        html_reader reader;
        reader.parse(this);
    } else {
        text_attributes attributes;
        attributes.m_font = m_font;
        attributes.m_size = static_cast<int>(m_text_height);
        attributes.m_color = m_color;
        append_text(m_text, attributes, false);
    }

    // Lines closed by a line end or a wrap are aligned already. Only the last one is still open,
    // and its last record is exempt from justifying.
    align_line(m_line_start_record, box_width() - m_right_margin - m_x_continuation - k_line_margin, true);

    if (!m_def->m_multiline && m_records.size() > 1) {
        // A single-line field centres its runs on the first run's baseline.
        float largest = 0.0f;
        for (const text_glyph_record& r : m_records) {
            if (r.m_has_y_offset)
                largest = std::max(largest, r.m_y_offset);
        }
        const text_glyph_record& first = m_records[0];
        // Taken before the loop, which moves the first record too. A first baseline of 240 with
        // text height 240 and a largest baseline of 300 gives 240 - 120 - 150 = -30.
        const float shift = first.m_y_offset - 0.5f * first.m_text_height - 0.5f * largest;
        for (text_glyph_record& r : m_records) {
            if (r.m_has_y_offset)
                r.m_y_offset += shift;
        }
    }
}

// Hands out extra, the room left on the line that starts at first_record. The line is taken to
// reach to the end of m_records, so this has to run before a record of the next line is added.
void edit_text_character::align_line(int first_record, float extra, bool skip_last_record)
{
    const int count = m_records.size();
    switch (m_alignment) {
    case edit_text_character_def::ALIGN_LEFT:
        return;
    case edit_text_character_def::ALIGN_JUSTIFY: {
        const int end = skip_last_record ? count - 1 : count;
        for (int i = first_record; i < end; ++i) {
            text_glyph_record& r = m_records[i];
            if (!r.m_has_x_offset)
                continue;
            int spaces = 0;
            for (const glyph& g : r.m_glyphs)
                spaces += g.m_code == 32 ? 1 : 0;
            if (spaces == 0)
                continue;
            // Each record spreads the whole extra over its own spaces.
            const float add = extra / static_cast<float>(spaces);
            for (glyph& g : r.m_glyphs) {
                // A '|' was stored as a space without advance and stays without width.
                if (g.m_code == 32 && g.m_advance != 0.0f)
                    g.m_advance += add;
            }
        }
        return;
    }
    default: {
        // With 200 twips left, right moves the line by 200 and centre by 100; an unknown alignment
        // value leaves the shift at 0. The cursor moves along with the runs.
        float shift = 0.0f;
        if (m_alignment == edit_text_character_def::ALIGN_RIGHT)
            shift = extra;
        else if (m_alignment == edit_text_character_def::ALIGN_CENTER)
            shift = extra / 2.0f;
        for (int i = first_record; i < count; ++i) {
            if (m_records[i].m_has_x_offset)
                m_records[i].m_x_offset += shift;
        }
        m_xcursor += shift;
        return;
    }
    }
}

void edit_text_character::append_text(const vx_string& text, text_attributes& attributes, bool html)
{
    font* f = attributes.m_font.get_ptr();
    if (!f)
        return;
    const float size = static_cast<float>(attributes.m_size);
    // Glyph units to twips, 1024 to the em: at size 240 an advance of 512 becomes 120. For a font
    // with zones the scale is 20 times smaller.
    float scale = size / 1024.0f;
    if (f->has_zones())
        scale /= 20.0f;
    const float units_per_em = f->get_units_per_em();
    // A font that reports no em size or no height falls back on the text size, which also avoids a
    // division by zero.
    float line_height = units_per_em != 0.0f ? size * f->get_height() / units_per_em : 0.0f;
    if (line_height == 0.0f)
        line_height = size;
    const float font_leading = f->get_leading();
    const float font_descent = f->get_descent();
    const float y_start = size + m_y_continuation + (font_leading - font_descent) * scale;
    // Nothing below replaces a provider or renames the font.
    const font::glyph_sources sources = f->get_glyph_sources();
    float y = y_start;

    // The run continues the style of the last record; a taller run lowers
    // the baseline of the whole line.
    text_glyph_record run;
    take_glyph_storage(run.m_glyphs, 0);
    if (!m_records.is_empty()) {
        const text_glyph_record& last = m_records.back();
        run.m_font_id = last.m_font_id;
        run.m_font = last.m_font;
        run.m_color = last.m_color;
        run.m_underline = last.m_underline;
        run.m_x_offset = last.m_x_offset;
        run.m_has_x_offset = last.m_has_x_offset;
        run.m_has_y_offset = last.m_has_y_offset;
        run.m_font_required = last.m_font_required;
        run.m_text_height = last.m_text_height;
        const float old_y = last.m_y_offset;
        // y grows downwards. A line at 240 that gets a run needing 480 moves to 480 as a whole,
        // while a smaller run takes over the line's baseline. The exact comparison finds the
        // line's records because they were all given the same value.
        if (y <= old_y) {
            y = old_y;
        } else {
            for (int i = m_records.size() - 1; i >= 0 && m_records[i].m_y_offset == old_y; --i)
                m_records[i].m_y_offset = y;
        }
    }

    // A negative indent may reach into the left margin but not past the edge of the box.
    const float line_start_x = std::max(0.0f, m_left_margin + m_indent);
    float record_x = line_start_x + m_x_continuation;
    float pen_x = record_x;
    const float pen_x_start = pen_x;
    auto reset_style = [&]() {
        run.m_font = attributes.m_font;
        run.m_color = attributes.m_color;
        run.m_underline = attributes.m_underline;
        run.m_has_x_offset = true;
        run.m_has_y_offset = true;
        run.m_font_required = true;
        run.m_text_height = size;
    };
    reset_style();
    const float line_step = line_height + m_leading + scale * font_leading;
    m_xcursor = pen_x;
    m_ycursor = y;

    const float wrap_limit = box_width() - m_right_margin - k_line_margin;
    const int pixel_size = static_cast<int>(size / 20.0f);
    auto close_run = [&]() {
        run.m_x_offset = record_x;
        run.m_y_offset = y;
        // The glyphs move into the record instead of being copied; the next
        // run starts with room for as many.
        array<glyph> glyphs;
        glyphs.swap(run.m_glyphs);
        const int room = glyphs.size();
        text_glyph_record& record = m_records.push_default();
        record = run;
        record.m_glyphs.swap(glyphs);
        take_glyph_storage(run.m_glyphs, room);
    };

    int previous = -1;
    int character_index = 0;
    const char* cursor = text.c_str();
    const char* end = cursor + text.length();
    while (cursor < end) {
        const char* before = cursor;
        uint32_t code = decode_next_unicode_character(&cursor);
        if (cursor == before)
            break;  // an embedded zero byte ends the text
        pen_x += f->get_kerning_adjustment(previous, static_cast<int>(code)) * scale;
        previous = static_cast<int>(code);

        // Either code ends a line, so two in a row step down twice. The last record of such a line
        // is not justified. The next line starts with the indent again, which a wrapped line does
        // not.
        if (code == 10 || code == 13) {
            close_run();
            align_line(m_line_start_record, box_width() - m_right_margin - pen_x - k_line_margin, true);
            reset_style();
            y += line_step;
            pen_x = record_x = line_start_x;
            // The open run is not in m_records yet; size() is the index it will get.
            m_line_start_record = m_break_record = m_records.size();
            m_break_glyph = -1;
            continue;
        }
        if (code == 8) {
            if (!run.m_glyphs.is_empty()) {
                // The glyph stays in the run at zero width, so the next one is placed over it.
                glyph& last = run.m_glyphs.back();
                pen_x -= last.m_advance;
                last.m_advance = 0.0f;
            }
            continue;
        }

        float factor = 1.0f;
        bool break_opportunity = false;
        if (code == '|') {
            code = 32;
            factor = 0.0f;
            break_opportunity = true;
        } else if (code == 32) {
            break_opportunity = true;
        } else if (code == 160) {
            // Looks like a space but is no break opportunity; the entity below is treated the same
            // way.
            code = 32;
        } else if (code == '&' && html && end - cursor >= 5 && std::equal(cursor, cursor + 5, "nbsp;")) {
            cursor += 5;
            code = 32;
        }
        if (break_opportunity && !is_no_break_after(peek_next(cursor))) {
            // Index of the space about to be added, in the record the open run will become. A
            // later opportunity replaces it, as the wrap wants the longest line that fits.
            m_break_glyph = run.m_glyphs.size();
            m_break_record = m_records.size();
        }

        // Looked up in its place in the run: a glyph holds two references.
        glyph& g = run.m_glyphs.push_default();
        const unsigned short code16 = static_cast<unsigned short>(code);
        // The lookup must stay left of the count test: it fills the glyph, and the other way round
        // it would stop after ten messages. A missing glyph still takes its place in the run.
        if (!f->get_glyph(&g, code16, pixel_size, sources) && s_missing_glyph_messages < 10) {
            ++s_missing_glyph_messages;
            log_error("edit_text_character::display() -- missing glyph for char %d -- make sure character shapes "
                      "for font %s are being exported into your SWF file!\n",
                      static_cast<int>(code), f->get_name().c_str());
        }
        g.m_code = code16;
        g.m_advance = g.m_advance * scale * factor;
        g.m_pixel_size = pixel_size;
        pen_x += g.m_advance;

        // Example without margins and with a limit of 300: advances a 100, space 50, b 100, c 100
        // bring the pen to 350. The break glyph is 1. line_end falls to 300 for the space and to
        // 100 as b and c move to the new run, pen_x becomes 200, and the closed record is cut to a
        // alone.
        if (pen_x >= wrap_limit) {
            const float old_pen_x = pen_x;
            close_run();
            reset_style();
            y += line_step;
            pen_x = record_x = m_left_margin;
            // This reference and the one to the breaking record point into m_records, so nothing
            // may be added to it while they are in use.
            text_glyph_record& closed = m_records.back();
            float line_end = old_pen_x;
            if (m_break_glyph < 0) {
                // No break opportunity: only the overflowing glyph moves.
                if (!closed.m_glyphs.is_empty()) {
                    const glyph moved = closed.m_glyphs.back();
                    closed.m_glyphs.pop_back();
                    run.m_glyphs.push_default() = moved;
                    line_end = old_pen_x - moved.m_advance;
                    pen_x += moved.m_advance;
                }
            } else {
                text_glyph_record& breaking = m_records[std::min(m_break_record, m_records.size() - 1)];
                const int break_glyph = std::min(m_break_glyph, breaking.m_glyphs.size() - 1);
                if (break_glyph >= 0)
                    line_end = old_pen_x - breaking.m_glyphs[break_glyph].m_advance;
                const bool same = m_break_record >= m_records.size() - 1;
                // Of the breaking record the glyphs after the space move on;
                // an earlier record keeps all its glyphs and only the
                // record just closed moves.
                const int first_moved = same ? break_glyph + 1 : 0;
                for (int i = std::max(first_moved, 0); i < closed.m_glyphs.size(); ++i) {
                    run.m_glyphs.push_default() = closed.m_glyphs[i];
                    pen_x += closed.m_glyphs[i].m_advance;
                    line_end -= closed.m_glyphs[i].m_advance;
                }
                closed.m_glyphs.resize(same ? std::max(break_glyph, 0) : 0);
            }
            // A wrapped line is justified in full, its last record included, hence false.
            align_line(m_line_start_record, box_width() - m_right_margin - line_end - k_line_margin, false);
            m_line_start_record = m_break_record = m_records.size();
            m_break_glyph = -1;
        }

        // Follows the pen until m_cursor glyphs are placed; with m_cursor 0 the start position set
        // before the loop applies.
        if (character_index < m_cursor) {
            m_xcursor = pen_x;
            m_ycursor = y;
        }
        const float descent_y = y + font_descent * scale;
        m_text_bounding_box.m_x_min = std::min(m_text_bounding_box.m_x_min, pen_x);
        m_text_bounding_box.m_x_max = std::max(m_text_bounding_box.m_x_max, pen_x);
        m_text_bounding_box.m_y_min = std::min(m_text_bounding_box.m_y_min, descent_y);
        m_text_bounding_box.m_y_max = std::max(m_text_bounding_box.m_y_max, descent_y);
        ++character_index;
    }

    m_xcursor += scale * font_leading;
    // From the baseline up to the top of the line, undoing the terms of y_start: for a line at
    // y_start this leaves m_y_continuation.
    m_ycursor -= size + (font_leading - font_descent) * scale;
    // Runs for an empty text too, so a call with a font leaves a record whose baseline the next
    // call can go on from.
    close_run();
    // The storage taken for a run that never came waits for the next one.
    if (run.m_glyphs.capacity() > 0) {
        m_spare_glyphs.push_default().swap(run.m_glyphs);
    }
    // The sum is the pen's distance from the line start, even after a wrap. With the line start at
    // 0, a run that began at 500 and ended at 120 on a later line gives 500 + (120 - 500) = 120.
    m_x_continuation += pen_x - pen_x_start;
    m_y_continuation += y - y_start;
}

void edit_text_character::append_image(const vx_string& name, int width, int height)
{
    smart_ptr<bitmap_info> bitmap;
    character_def* exported = find_exported_resource(name);
    if (exported && exported->is(AS_BITMAP)) {
        bitmap = static_cast<bitmap_character_def*>(exported)->get_bitmap_info();
    } else if (texture_loader_callback loader = get_texture_loader_callback()) {
        video_texture* texture = loader(name.c_str(), width, height);
        render_handler* handler = get_render_handler();
        if (texture && handler)
            bitmap = handler->create_bitmap_info_texture(texture);
    }
    if (!bitmap)
        return;
    // A size of zero or less stands for the bitmap's own, in pixels; the loader callback was given
    // it unchanged.
    if (width <= 0)
        width = bitmap->get_width();
    if (height <= 0)
        height = bitmap->get_height();

    glyph g;
    g.m_kind = 2;
    g.m_glyph_index = -1;
    // Not 32, so align_line does not take the image for a space.
    g.m_code = 0xFFFF;
    g.m_advance = static_cast<float>(width) * 20.0f;
    g.m_bounds = rect(0.0f, static_cast<float>(width) * 20.0f, 0.0f, static_cast<float>(height) * 20.0f);
    g.m_pixel_size = 1024;
    g.m_bitmap = bitmap;

    // The image stands on the baseline: 30 pixels need 600 twips, so a line at 240 is lowered to
    // 600, as in append_text.
    float y = static_cast<float>(height) * 20.0f + m_y_continuation;
    if (!m_records.is_empty()) {
        const float old_y = m_records.back().m_y_offset;
        if (y <= old_y) {
            y = old_y;
        } else {
            for (int i = m_records.size() - 1; i >= 0 && m_records[i].m_y_offset == old_y; --i)
                m_records[i].m_y_offset = y;
        }
    }
    text_glyph_record r;
    r.m_font = nullptr;
    r.m_font_required = false;
    r.m_color = rgba(255, 255, 255, 255);
    r.m_underline = false;
    r.m_x_offset = std::max(0.0f, m_left_margin + m_indent) + m_x_continuation;
    r.m_y_offset = y;
    r.m_has_x_offset = true;
    r.m_has_y_offset = true;
    r.m_text_height = 1024.0f;
    r.m_glyphs.push_back(g);
    m_records.push_back(r);
    // Only x moves on here. A baseline the image lowered reaches the next run through the last
    // record's m_y_offset.
    m_x_continuation += static_cast<float>(width) * 20.0f;
}

} // namespace swfrt
