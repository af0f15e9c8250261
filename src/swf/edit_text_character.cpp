// The text field as a script object: construction, text and the bound
// variable, properties, TextFormat, focus, keys and the mouse.
#include "swf/edit_text_character.h"

#include "swf/as_textformat.h"
#include "swf/root.h"
#include "swf/swfrt_alloc.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_function.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/utf8.h"

namespace swfrt {

namespace {

// Packs the channels as red, green, blue and leaves alpha out: 255, 128, 0 gives 16711680 + 32768
// + 0 = 16744448.
int colour_value(const rgba& c)
{
    return c.m_r * 65536 + c.m_g * 256 + c.m_b;
}

rgba colour_from(const as_value& value)
{
    // Going through 64 bits lets a number beyond the int range keep its low bits: 4294967295 gives
    // 255, 255, 255. Bits above the lowest 24 are dropped and the result is opaque.
    const int n = static_cast<int>(static_cast<int64_t>(value.to_number()));
    return rgba(static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), 255);
}

// The byte length of the code point that starts at index.
int sequence_length_at(const vx_string& text, int index)
{
    const char* cursor = text.c_str() + index;
    const char* start = cursor;
    decode_next_unicode_character(&cursor);
    const int n = static_cast<int>(cursor - start);
    // At least 1, so a caller that moves or erases by this length makes progress even where the
    // decoder does not.
    return n > 0 ? n : 1;
}

// The alignment may come straight from a tag byte, so values outside the four known ones are
// possible; they give null and get_textformat then sets no align member.
const char* alignment_name(int alignment)
{
    switch (alignment) {
    case edit_text_character_def::ALIGN_LEFT:
        return "left";
    case edit_text_character_def::ALIGN_CENTER:
        return "center";
    case edit_text_character_def::ALIGN_RIGHT:
        return "right";
    case edit_text_character_def::ALIGN_JUSTIFY:
        return "justify";
    default:
        return nullptr;
    }
}

// Calls the member handler with the field as this and one undefined
// argument, on the environment of the field's parent.
void call_handler(edit_text_character* field, const char* name)
{
    // The qualified call bypasses this class's own get_member, so only the plain object lookup is
    // asked for the handler.
    as_value method;
    if (!field->as_object::get_member(name, &method))
        return;
    // The environment comes from the parent, so a field without one calls no handlers.
    character* parent = field->get_parent();
    as_environment* env = parent ? parent->get_environment() : nullptr;
    if (!env)
        return;
    // The argument has to be on the stack before the call, which finds it by the index of the
    // stack top; the drop afterwards leaves the stack as it was.
    env->push(as_value());
    call_method(method, env, as_value(static_cast<as_object*>(field)), 1, env->get_top_index());
    env->drop(1);
}

} // namespace

edit_text_character::edit_text_character(player* owner, character* parent, edit_text_character_def* def, int id)
    : character(owner, parent, id), m_def(def)
{
    // The style is copied because scripts change it for each field through set_member and
    // reset_format.
    m_color = def->m_color;
    m_text_height = def->m_text_height;
    m_font = def->m_font;
    m_alignment = def->m_alignment;
    m_left_margin = def->m_left_margin;
    m_right_margin = def->m_right_margin;
    m_indent = def->m_indent;
    m_leading = def->m_leading;
    if (def->m_default_text != m_text)
        set_text(def->m_default_text, false);
    // to_string first takes over the value of a bound variable that already exists, so that value
    // wins over the default text. Writing the result back then creates the variable if it was
    // missing. The copy is needed because to_string returns a pointer into m_text.
    const vx_string text(to_string());
    set_text_value(text, false);
}

edit_text_character::~edit_text_character() = default;

root* edit_text_character::get_root()
{
    character* parent = get_parent();
    return parent ? parent->get_root() : nullptr;
}

// Text and binding.

void edit_text_character::set_text(const vx_string& text, bool html)
{
    // An unchanged text costs no layout. Callers that change only the style or the cursor must
    // therefore call format_text themselves.
    if (text == m_text)
        return;
    m_text = text;
    const int max_length = m_def->m_max_length;
    // A limit of 0 means none. The limit counts bytes, and the cut moves back to the start of a
    // character: a one-byte letter followed by a two-byte one, with a limit of 2, keeps just the
    // first letter.
    if (max_length > 0 && m_text.length() > max_length)
        m_text.resize(utf8_boundary_at_or_before(m_text.c_str(), max_length));
    format_text(html);
}

// A name with a path is split, and the path is resolved from the parent. A plain name is a
// variable of the parent itself. Without a parent the result is null and the variable name is left
// unset.
as_object* edit_text_character::find_binding(vx_string* variable)
{
    character* parent = get_parent();
    if (!parent)
        return nullptr;
    vx_string path;
    if (!as_environment::parse_path(m_def->m_var_name, &path, variable)) {
        *variable = m_def->m_var_name;
        return parent;
    }
    return parent->find_target(as_value(path));
}

void edit_text_character::set_text_value(const vx_string& text, bool html)
{
    // The variable gets the whole text, even when the field shows less.
    const vx_string value(text);
    // The field is updated before the variable, so a script that reacts to the assignment finds
    // the new text here.
    set_text(value, html);
    if (m_def->m_var_name.is_empty())
        return;
    vx_string variable;
    if (as_object* target = find_binding(&variable)) {
        // Holds the target during the assignment, whatever that sets off.
        smart_ptr<as_object> keep(target);
        target->set_member(variable, as_value(value));
    }
}

// Pulls the bound variable into the field before giving out its text. It uses set_text, not
// set_text_value, so nothing is written back to the variable. The pointer is good until the text
// next changes.
const char* edit_text_character::to_string()
{
    if (!m_def->m_var_name.is_empty()) {
        vx_string variable;
        if (as_object* target = find_binding(&variable)) {
            smart_ptr<as_object> keep(target);
            as_value value;
            // A variable can hold this very field, and turning that into text would lead back into
            // this method.
            if (target->get_member(variable, &value) && value.to_object() != this) {
                const vx_string text(value.to_vx_string());
                if (text != m_text)
                    set_text(text, false);
            }
        }
    }
    return m_text.c_str();
}

void edit_text_character::advance(float)
{
    // Called for its effect: a script's change to the bound variable shows up at the next advance.
    to_string();
}

// Properties.

bool edit_text_character::get_member(const vx_stringi& name, as_value* out)
{
    // The cases only fill in a value; the two lookups after the switch decide whether the member
    // counts as found.
    switch (get_standard_member(name)) {
    case M_TEXT:
    case M_HTMLTEXT:
        out->set_vx_string(m_text);
        break;
    case M_TEXTWIDTH:
        // The extent is kept in twips, 20 to a pixel, and scripts see pixels: a box 450 twips wide
        // reads as 22.5.
        out->set_double((m_text_bounding_box.m_x_max - m_text_bounding_box.m_x_min) / 20.0);
        break;
    case M_TEXTHEIGHT:
        out->set_double((m_text_bounding_box.m_y_max - m_text_bounding_box.m_y_min) / 20.0);
        break;
    case M_TEXTCOLOR:
        out->set_int(colour_value(m_color));
        break;
    case M_BORDER:
        out->set_bool(m_def->m_border != 0);
        break;
    case M_MULTILINE:
        out->set_bool(m_def->m_multiline != 0);
        break;
    case M_WORDWRAP:
        out->set_bool(m_def->m_word_wrap != 0);
        break;
    case M_TYPE:
        out->set_string(m_def->m_readonly ? "dynamic" : "input");
        break;
    case M_BACKGROUNDCOLOR:
        out->set_int(colour_value(m_background_color));
        break;
    default:
        break;
    }
    if (get_builtin(BUILTIN_TEXT_METHOD, name, out))
        return true;
    // The display-object lookup; a member a script wrote wins over the
    // value stored above.
    return character::get_member(name, out);
}

void edit_text_character::set_member(const vx_stringi& name, const as_value& value)
{
    // Properties with an effect on the field are applied here, and those that change its look are
    // laid out again at once.
    switch (get_standard_member(name)) {
    case M_TEXT:
        set_text_value(value.to_vx_string(), false);
        break;
    case M_HTMLTEXT:
        set_text_value(value.to_vx_string(), true);
        break;
    case M_TEXTCOLOR:
        m_color = colour_from(value);
        format_text(false);
        break;
    case M_BORDER:
        m_def->m_border = value.to_bool();
        format_text(false);
        break;
    case M_MULTILINE:
        m_def->m_multiline = value.to_bool();
        format_text(false);
        break;
    case M_WORDWRAP:
        m_def->m_word_wrap = value.to_bool();
        format_text(false);
        break;
    case M_TYPE: {
        // The comparison ignores letter case, and a word other than these two leaves the type as
        // it was.
        const vx_stringi type(value.to_vx_string());
        if (type == "input")
            m_def->m_readonly = 0;
        else if (type == "dynamic")
            m_def->m_readonly = 1;
        break;
    }
    case M_BACKGROUNDCOLOR:
        m_background_color = colour_from(value);
        format_text(false);
        break;
    default:
        break;
    }
    // The value is also stored as an ordinary member, where the last lookup of get_member can find
    // it.
    character::set_member(name, value);
}

// Applies just the members the format has; the rest of the style stays. Lengths arrive in pixels
// and are kept in twips, so a size of 12 becomes 240. Both ways out lay the text out once, after
// all changes.
void edit_text_character::reset_format(as_object* format)
{
    as_value value;
    if (format->get_member("leftMargin", &value))
        m_left_margin = static_cast<float>(value.to_number() * 20.0);
    if (format->get_member("indent", &value))
        m_indent = static_cast<float>(value.to_number() * 20.0);
    if (format->get_member("rightMargin", &value))
        m_right_margin = static_cast<float>(value.to_number() * 20.0);
    if (format->get_member("leading", &value))
        m_leading = static_cast<float>(value.to_number() * 20.0);
    if (format->get_member("size", &value))
        m_text_height = static_cast<float>(value.to_number() * 20.0);
    if (format->get_member("color", &value))
        m_color = colour_from(value);
    if (format->get_member("align", &value)) {
        const vx_string& align = value.to_vx_string();
        if (align == "left")
            m_alignment = edit_text_character_def::ALIGN_LEFT;
        else if (align == "center")
            m_alignment = edit_text_character_def::ALIGN_CENTER;
        else if (align == "right")
            m_alignment = edit_text_character_def::ALIGN_RIGHT;
        else if (align == "justify")
            m_alignment = edit_text_character_def::ALIGN_JUSTIFY;
    }

    // The current font supplies what the format leaves out, so a format with nothing but bold
    // keeps the name and the italic flag.
    vx_string name = m_font ? m_font->get_name() : vx_string();
    bool bold = m_font && m_font->is_bold();
    bool italic = m_font && m_font->is_italic();
    if (format->get_member("font", &value))
        name = value.to_vx_string();
    if (format->get_member("bold", &value))
        bold = value.to_bool();
    if (format->get_member("italic", &value))
        italic = value.to_bool();
    // With the same name and flags the font object is kept, and only the other style changes need
    // a layout.
    if (m_font && name == m_font->get_name() && bold == m_font->is_bold() && italic == m_font->is_italic()) {
        format_text(false);
        return;
    }
    // An exported font found by name is changed for all its users.
    character_def* exported = find_exported_resource(name);
    // An exported name can belong to another kind of character, hence the class check. Otherwise a
    // new font is made, because the current one may be shared with the definition and its other
    // fields.
    if (exported && exported->is(AS_FONT))
        m_font = static_cast<font*>(exported);
    else
        m_font = new (swf::MEMHINT_DEFAULT) font(get_player());
    m_font->set_bold(bold);
    m_font->set_italic(italic);
    m_font->set_name(name);
    format_text(false);
}

void set_textformat(const fn_call& fn)
{
    // A call on another kind of object, or with any number of arguments but one, does nothing.
    if (!fn.this_ptr || !fn.this_ptr->is(AS_EDIT_TEXT) || fn.nargs != 1)
        return;
    as_object* format = fn.arg(0).to_object();
    if (!format || !format->is(AS_TEXTFORMAT))
        return;
    // Reading the members can run script, so the format is held until they are all read.
    smart_ptr<as_object> keep(format);
    static_cast<edit_text_character*>(fn.this_ptr)->reset_format(format);
}

void get_textformat(const fn_call& fn)
{
    // The constructor puts a fresh format into the result first; on another kind of object the
    // caller gets it without the field's style.
    as_global_textformat_ctor(fn);
    as_object* format = fn.result->to_object();
    if (!format || !fn.this_ptr || !fn.this_ptr->is(AS_EDIT_TEXT))
        return;
    const edit_text_character* field = static_cast<edit_text_character*>(fn.this_ptr);
    format->set_member("leftMargin", as_value(field->m_left_margin / 20.0));
    format->set_member("indent", as_value(field->m_indent / 20.0));
    format->set_member("rightMargin", as_value(field->m_right_margin / 20.0));
    format->set_member("leading", as_value(field->m_leading / 20.0));
    format->set_member("size", as_value(field->m_text_height / 20.0));
    const rgba& c = field->m_color;
    // Alpha goes into the top byte, so an opaque colour comes out negative: opaque red is
    // 0xFFFF0000, or -65536. Passing it back to setTextFormat restores the same red, green and
    // blue, since colour_from reads the low 24 bits.
    const uint32_t argb = (static_cast<uint32_t>(c.m_a) << 24) | (static_cast<uint32_t>(c.m_r) << 16) |
                          (static_cast<uint32_t>(c.m_g) << 8) | c.m_b;
    format->set_member("color", as_value(static_cast<int>(static_cast<int32_t>(argb))));
    if (const char* align = alignment_name(field->m_alignment))
        format->set_member("align", as_value(align));
    if (font* f = field->get_font()) {
        format->set_member("font", as_value(f->get_name()));
        format->set_member("bold", as_value(f->is_bold()));
        format->set_member("italic", as_value(f->is_italic()));
    }
}

// Focus and keys.

bool edit_text_character::on_event(const event_id& id)
{
    if (m_def->m_readonly)
        return false;
    // The handlers called below can remove the field from its parent, so it holds itself until the
    // method returns.
    smart_ptr<edit_text_character> keep(this);
    switch (id.m_id) {
    case event_id::SETFOCUS: {
        root* r = get_root();
        // A field made by TextField() has no parent and so no root.
        if (r)
            r->set_active_entity(this);
        // A repeated focus event stops here, so the handler and the key listener are not set up
        // twice.
        if (m_has_focus)
            return true;
        call_handler(this, "onSetFocus");
        if (r)
            r->get_key_listeners().add(this);
        m_has_focus = true;
        // The length is taken after the handler has run, so text the handler assigned is counted.
        m_cursor = m_text.length();
        format_text(false);
        return true;
    }
    case event_id::KILLFOCUS:
        // Losing a focus the field never had calls no handler but still counts as handled.
        if (m_has_focus) {
            call_handler(this, "onKillFocus");
            m_has_focus = false;
            if (root* r = get_root())
                r->get_key_listeners().remove(this);
            format_text(false);
        }
        return true;
    case event_id::KEY_PRESS:
        break;
    default:
        return false;
    }

    // Edits go into a copy: set_text compares with m_text and would skip the layout if that had
    // been changed in place.
    vx_string text(m_text);
    const int length = text.length();
    // The text may have become shorter since the last key, through a script, the bound variable or
    // the length limit.
    if (m_cursor > length)
        m_cursor = length;
    if (m_cursor < 0)
        m_cursor = 0;
    // Edits keep whole characters, so the text stays valid UTF-8.
    m_cursor = utf8_boundary_at_or_before(text.c_str(), m_cursor);
    switch (id.m_key_code) {
    case 8:  // backspace
        if (m_cursor > 0) {
            // Stepping back one byte can land inside a character, so the start is searched: with a
            // two-byte letter at bytes 1 and 2 and the cursor at 3, byte 2 leads to 1, and both
            // bytes go.
            const int start = utf8_boundary_at_or_before(text.c_str(), m_cursor - 1);
            text.erase(start, m_cursor - start);
            // The cursor is moved first because set_text_value lays the text out.
            m_cursor = start;
            set_text_value(text, false);
        }
        break;
    case 46:  // delete
        if (m_cursor < length) {
            // The cursor stays, as the following character moves up to it.
            text.erase(m_cursor, sequence_length_at(text, m_cursor));
            set_text_value(text, false);
        }
        break;
    case 37:  // left
        if (m_cursor > 0)
            m_cursor = utf8_boundary_at_or_before(text.c_str(), m_cursor - 1);
        // The text is the same, so set_text would return early; the layout is asked for directly.
        format_text(false);
        break;
    case 39:  // right
        if (m_cursor < length)
            m_cursor += sequence_length_at(text, m_cursor);
        format_text(false);
        break;
    case 33:
    case 35:
    case 40:  // page down, end, down
        m_cursor = length;
        format_text(false);
        break;
    case 34:
    case 36:
    case 38:  // page up, home, up
        m_cursor = 0;
        format_text(false);
        break;
    case 0:  // a zero byte would end the text
        break;
    default: {
        char bytes[8];
        int n = 0;
        encode_unicode_character(bytes, n, id.m_key_code);
        // The new bytes go between the two halves: with "ac", the cursor at 1 and the key b, the
        // result is "abc" and the cursor 2.
        vx_string edited(text.c_str(), m_cursor);
        edited.append(bytes, n);
        edited += text.c_str() + m_cursor;
        m_cursor += n;
        set_text_value(edited, false);
        break;
    }
    }
    // Key presses report false even after an edit, unlike the focus events.
    return false;
}

character* edit_text_character::get_topmost_mouse_entity(float x, float y)
{
    if (!get_visible())
        return nullptr;
    // The point comes in the parent's coordinates and the rectangle is in the field's own, so it
    // is taken back through the matrix. Read-only fields are hit too; can_handle_mouse_event tells
    // them apart.
    point local;
    get_matrix().transform_by_inverse(&local, point(x, y));
    return m_def->m_rect.point_test(local.m_x, local.m_y) ? this : nullptr;
}

// The TextField constructor.

void as_global_textfield_ctor(const fn_call& fn)
{
    player* owner = fn.get_player();
    edit_text_character_def* def = new (swf::MEMHINT_DEFAULT) edit_text_character_def(owner, 0, 0);
    // Holds the new definition until the field has its own reference to it. The field starts with
    // an empty rectangle, no parent and no bound variable.
    smart_ptr<edit_text_character_def> keep(def);
    fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) edit_text_character(owner, nullptr, def, 0));
}

} // namespace swfrt
