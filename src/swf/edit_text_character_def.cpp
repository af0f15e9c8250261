/*
 * Reads the definition of a text field from its tag and makes the fields placed from it. The
 * loader registers the definition under its id even when reading stopped early, since each part
 * that does not fit into the tag leaves the remaining members at their defaults. Only the font id
 * is read at load time; the font itself is looked up when an instance is created. Script-made
 * fields use the sized constructor instead, which brings its own font.
 */
#include "swf/edit_text_character_def.h"

#include "swf/edit_text_character.h"
#include "swf/movie_definition.h"
#include "swf/remove_html.h"
#include "swf/swfrt_alloc.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"

namespace swfrt {

namespace {

// A zero-terminated string that ends at the tag end at the latest, so a
// damaged tag never reads into the next one.
void read_tag_string(stream* in, vx_string* s)
{
    s->clear();
    const int end = in->get_tag_end_position();
    char chunk[64];
    int n = 0;
    while (in->get_position() < end) {
        const uint8_t c = in->read_u8();
        if (c == 0)
            break;
        chunk[n++] = static_cast<char>(c);
        // A full chunk is flushed, so the string may be longer than the buffer.
        if (n == static_cast<int>(sizeof chunk)) {
            s->append(chunk, n);
            n = 0;
        }
    }
    s->append(chunk, n);
    // The text was changed in place, so a hash kept from before must not be used.
    s->invalidate_hash();
}

} // namespace

edit_text_character_def::edit_text_character_def(player* owner) : character_def(owner) {}

edit_text_character_def::edit_text_character_def(player* owner, int width, int height) : character_def(owner)
{
    // Sizes come in pixels and are kept in twips: 100 by 20 gives a rectangle of 2000 by 400.
    m_rect = rect(0.0f, static_cast<float>(width) * 20.0f, 0.0f, static_cast<float>(height) * 20.0f);
    m_font = new (swf::MEMHINT_DEFAULT) font(owner);
}

edit_text_character_def::~edit_text_character_def() = default;

void edit_text_character_def::read(stream* in, int, movie_definition_sub* def)
{
    m_root_def = def;
    // Every read stays inside the tag: a cut tag keeps the defaults of
    // what it lacks.
    const int end = in->get_tag_end_position();
    auto fits = [&](int bytes) { return end - in->get_position() >= bytes; };
    if (!fits(1))
        return;
    in->align();
    const int bits = in->read_uint(5);
    // The rectangle takes 5 bits plus four numbers, rounded up to bytes, less the byte the 5 bits
    // were read from. With 15 bits each that is 65 bits, 9 bytes, so 8 more must follow.
    if (!fits((5 + 4 * bits + 7) / 8 - 1))
        return;
    m_rect.m_x_min = static_cast<float>(in->read_sint(bits));
    m_rect.m_x_max = static_cast<float>(in->read_sint(bits));
    m_rect.m_y_min = static_cast<float>(in->read_sint(bits));
    m_rect.m_y_max = static_cast<float>(in->read_sint(bits));
    in->align();
    if (!fits(2))
        return;

    // The 16 flags fill the two bytes checked above. Their order is that of the tag, and unused
    // ones must still be read to keep the later ones in place.
    const bool has_text = in->read_uint(1) != 0;
    m_word_wrap = static_cast<uint8_t>(in->read_uint(1));
    m_multiline = static_cast<uint8_t>(in->read_uint(1));
    m_password = static_cast<uint8_t>(in->read_uint(1));
    m_readonly = static_cast<uint8_t>(in->read_uint(1));
    const bool has_color = in->read_uint(1) != 0;
    const bool has_max_length = in->read_uint(1) != 0;
    const bool has_font = in->read_uint(1) != 0;
    in->read_uint(1);  // has font class: no class name follows here
    m_auto_size = static_cast<uint8_t>(in->read_uint(1));
    const bool has_layout = in->read_uint(1) != 0;
    m_no_select = static_cast<uint8_t>(in->read_uint(1));
    m_border = static_cast<uint8_t>(in->read_uint(1));
    in->read_uint(1);  // was static
    m_html = static_cast<uint8_t>(in->read_uint(1));
    m_use_outlines = static_cast<uint8_t>(in->read_uint(1));

    if (has_font) {
        if (!fits(4))
            return;
        m_font_id = in->read_u16();
        m_text_height = static_cast<float>(in->read_u16());
    }
    if (has_color) {
        if (!fits(4))
            return;
        m_color.read_rgba(in);
    }
    if (has_max_length) {
        if (!fits(2))
            return;
        m_max_length = in->read_u16();
    }
    if (has_layout) {
        // One byte of alignment and four 16-bit lengths make 9. Indent and leading are signed and
        // may be negative.
        if (!fits(9))
            return;
        m_alignment = in->read_u8();
        m_left_margin = static_cast<float>(in->read_u16());
        m_right_margin = static_cast<float>(in->read_u16());
        m_indent = static_cast<float>(in->read_s16());
        m_leading = static_cast<float>(in->read_s16());
    }
    read_tag_string(in, &m_var_name);
    if (has_text) {
        read_tag_string(in, &m_default_text);
        // Markup is removed once here, which is why the field's constructor sets this text as
        // plain.
        removeHTML(m_default_text);
    }
}

void edit_text_character_def::csm_textsetting(stream* in, int)
{
    // One byte of packed bits (2 + 3 + 3), two 4-byte fixed numbers and a closing byte make 10; a
    // shorter tag changes nothing.
    if (in->get_tag_end_position() - in->get_position() < 10)
        return;
    m_use_flash_type = in->read_uint(2) != 0;
    m_grid_fit = in->read_uint(3);
    in->read_uint(3);
    m_thickness = in->read_fixed();
    m_sharpness = in->read_fixed();
    in->read_u8();
}

character* edit_text_character_def::create_character_instance(character* parent, int id)
{
    // The result is kept for later instances. A font that is not found is logged and the field is
    // made without it, and the next instance tries again.
    if (!m_font && m_root_def) {
        m_font = m_root_def->get_font(m_font_id);
        if (!m_font)
            log_error("error: text style with undefined font; font_id = %d\n", m_font_id);
    }
    return new (swf::MEMHINT_DEFAULT) edit_text_character(player_for(parent), parent, this, id);
}

void define_edit_text_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    const int id = in->read_u16();
    edit_text_character_def* text = new (swf::MEMHINT_DEFAULT) edit_text_character_def(def->get_player());
    text->set_id(id);
    text->read(in, tag_code, def);
    def->add_character(id, text);
}

} // namespace swfrt
