/*
 * Implements the value type's conversions, counted references, assignment and comparison, nearly
 * all as a switch on the kind tag. Text conversions write into the value's own string field, which
 * doubles as a cache, so even const calls can change it. Objects, properties and property targets
 * are counted: setters and assignment take the new reference before drop_refs releases the old.
 * Bound properties are read through their getter into a temporary, and the operation is then
 * repeated on that result.
 */
#include "swf/as_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <stdlib.h>

#include "swf/as_property.h"
#include "swf/swfrt_function.h"
#include "swf/swfrt_object.h"
#include "swf/swfrt_standard_tables.h"

namespace swfrt {

namespace {

// Shared by the whole process: register_primitive_constructors fills them and is_instance_of
// compares against them. While one is null, primitives of its kind are instances of Object only.
as_c_function_ptr s_boolean_ctor = nullptr;
as_c_function_ptr s_number_ctor = nullptr;
as_c_function_ptr s_string_ctor = nullptr;

// Text conversions run in the C locale whatever the process has set, so a
// movie reads "1.5" the same everywhere.
locale_t c_locale()
{
    // Created once, on first use, and kept for the life of the process. If creation fails this is
    // null, and the callers fall back to the plain functions that follow the process locale.
    static locale_t s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_locale;
}

} // namespace

double c_strtod(const char* text, const char** end)
{
    if (!text) {
        if (end)
            *end = text;
        return 0.0;
    }
    char* stop = nullptr;
    locale_t loc = c_locale();
    const double value = loc ? strtod_l(text, &stop, loc) : std::strtod(text, &stop);
    if (end)
        *end = stop;
    return value;
}

bool string_to_number(double* out, const char* text)
{
    const char* end = nullptr;
    *out = c_strtod(text, &end);
    // "12px" stores 12 but returns false, because the end pointer stops at "p". The empty text
    // fails as well, since nothing was read and end equals text.
    return text && end != text && *end == 0;
}

bool string_to_number(int* out, const char* text)
{
    if (!text) {
        *out = 0;
        return false;
    }
    char* end = nullptr;
    locale_t loc = c_locale();
    const long value = loc ? strtol_l(text, &end, 10, loc) : std::strtol(text, &end, 10);
    *out = static_cast<int>(value);  // cut to 32 bits
    return end != text && *end == 0;
}

int to_int32(double value)
{
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast because converting an out-of-range double to an
    // integer is undefined in C++. So 3e9 gives 2147483647, and -2.7 passes both tests and
    // truncates to -2.
    if (value <= -2147483648.0)
        return INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int>(value);
}

uint32_t to_uint32(double value)
{
    if (std::isnan(value) || value <= 0.0)
        return 0;
    if (value >= 4294967295.0)
        return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

void number_to_text(double value, char* buffer, int size)
{
    if (size <= 0)
        return;
    if (std::isnan(value)) {
        std::snprintf(buffer, static_cast<size_t>(size), "NaN");
        return;
    }
    // to_chars with a precision is printf's %.14g in the C locale.
    const std::to_chars_result r = std::to_chars(buffer, buffer + size - 1, value, std::chars_format::general, 14);
    *(r.ec == std::errc() ? r.ptr : buffer) = 0;
}

void register_primitive_constructors(as_c_function_ptr boolean_ctor, as_c_function_ptr number_ctor,
                                     as_c_function_ptr string_ctor)
{
    s_boolean_ctor = boolean_ctor;
    s_number_ctor = number_ctor;
    s_string_ctor = string_ctor;
}

as_value::as_value(const char* text) : m_flags(0), m_type(STRING)
{
    m_bits = 0;
    if (text)
        m_string = text;
}

as_value::as_value(const wchar_t* text) : m_flags(0), m_type(STRING)
{
    m_bits = 0;
    if (text)
        vx_string::encode_utf8_from_wchar(&m_string, text);
}

as_value::as_value(const char16_t* text) : m_flags(0), m_type(STRING)
{
    m_bits = 0;
    if (text)
        vx_string::encode_utf8_from_wchar(&m_string, text);
}

as_value::as_value(const vx_string& text) : m_flags(0), m_type(STRING), m_string(text)
{
    m_bits = 0;
}

// Only the pointer is stored and nothing is counted, so the string must stay in place as long as
// this value or any copy of it refers to it.
as_value::as_value(const vx_string* text) : m_flags(0), m_type(text ? STRING_REF : UNDEFINED)
{
    m_bits = 0;
    m_string_ref = text;
}

as_value::as_value(as_object* object) : m_flags(0), m_type(OBJECT)
{
    m_bits = 0;
    m_object = object;
    if (object)
        object->add_ref();
}

as_value::as_value(as_c_function_ptr routine) : m_flags(0), m_type(OBJECT)
{
    m_bits = 0;
    m_object = new (swf::MEMHINT_DEFAULT) as_c_function(nullptr, routine);
    m_object->add_ref();
}

// The value holds one counted reference to the new property. The target stays null until
// set_property_target binds it, and until then reads without a primitive give undefined.
as_value::as_value(const as_value& getter, const as_value& setter) : m_flags(0), m_type(PROPERTY)
{
    m_prop.target = nullptr;
    m_prop.property = new (swf::MEMHINT_DEFAULT) as_property(getter, setter);
    m_prop.property->add_ref();
}

// The pointers are cleared before the references are released, so if a release leads back to this
// value it finds nothing to release twice. Kinds that hold no counted reference pass through
// unchanged.
void as_value::drop_refs()
{
    if (m_type == OBJECT) {
        if (as_object* object = m_object) {
            m_object = nullptr;
            object->drop_ref();
        }
    } else if (m_type == PROPERTY) {
        as_object* target = m_prop.target;
        as_property* property = m_prop.property;
        m_prop.target = nullptr;
        m_prop.property = nullptr;
        if (target)
            target->drop_ref();
        if (property)
            property->drop_ref();
    }
}

// Reached when either side is of a kind above NUMBER; the inline operator handles the rest. Every
// branch must leave flags, kind and payload consistent with each other.
void as_value::assign_slow(const as_value& v)
{
    if (&v == this) {
        // Nothing changes, except that undefined sheds its flags. A bound
        // property stays as it is: its references would be released before
        // the getter could be read.
        if (m_type == UNDEFINED)
            m_flags = 0;
        return;
    }
    // The new references are taken before the old ones are released: the
    // source may live inside an object that only this value keeps alive.
    switch (v.m_type) {
    case UNDEFINED:
        drop_refs();
        m_flags = 0;
        m_type = UNDEFINED;
        m_bits = 0;
        break;
    case BOOLEAN:
    case NUMBER:
    case STRING_REF: {
        // Everything needed from the source is read into locals first, because drop_refs may
        // destroy the object that contains it. A string reference can share this path since its
        // pointer is not counted.
        const uint64_t bits = v.m_bits;
        const uint8_t flags = v.m_flags;
        const int8_t kind = v.m_type;
        drop_refs();
        m_bits = bits;
        m_flags = flags;
        m_type = kind;
        break;
    }
    case STRING:
        // Text and flags are copied before the release for the same reason: the source may
        // disappear with the object held here.
        m_string = v.m_string;
        m_flags = v.m_flags;
        drop_refs();
        m_type = STRING;
        break;
    case OBJECT: {
        m_flags = v.m_flags;
        // With the same object on both sides only the flags change, and the reference count stays
        // as it was.
        if (m_type == OBJECT && m_object == v.m_object)
            break;
        as_object* object = v.m_object;
        if (object)
            object->add_ref();
        drop_refs();
        m_bits = 0;
        m_object = object;
        m_type = OBJECT;
        break;
    }
    case PROPERTY:
        // An unbound property is shared, not cloned: both values then point to the same counted
        // getter and setter pair.
        if (!v.m_prop.target) {
            as_property* property = v.m_prop.property;
            const uint8_t flags = v.m_flags;
            if (property)
                property->add_ref();
            drop_refs();
            m_type = PROPERTY;
            m_flags = flags;
            m_prop.target = nullptr;
            m_prop.property = property;
        } else {
            // A bound property stores what its getter gives now.
            as_value current;
            // The getter runs while this value still holds its old references. The flags then come
            // from the temporary, not from the source member.
            v.property_value(&current);
            *this = current;
        }
        break;
    default:
        drop_refs();
        m_flags = 0;
        m_type = UNDEFINED;
        break;
    }
}

// Leaves out untouched when there is no property or no target. Callers therefore pass a fresh
// value, which then stays undefined; get_property instead sets undefined explicitly.
void as_value::property_value(as_value* out) const
{
    if (m_type == PROPERTY && m_prop.property && m_prop.target)
        m_prop.property->get(m_prop.target, out);
}

void as_value::set_undefined()
{
    drop_refs();
    m_type = UNDEFINED;
}

void as_value::set_bool(bool value)
{
    drop_refs();
    m_type = BOOLEAN;
    m_bits = 0;
    m_bool = value;
}

void as_value::set_double(double value)
{
    drop_refs();
    m_type = NUMBER;
    m_number = value;
}

void as_value::set_string(const char* text)
{
    // The text is copied before the release because it may belong to the object this value is
    // about to let go.
    if (text)
        m_string = text;
    drop_refs();
    m_type = STRING;
}

void as_value::set_vx_string(const vx_string& text)
{
    // The text may be this value's own field, as when a number is passed its own to_vx_string
    // result: 5 has already cached "5", so only the kind has to change.
    if (&text != &m_string)
        m_string = text;
    drop_refs();
    m_type = STRING;
}

void as_value::set_vx_string_ptr(const vx_string* text)
{
    drop_refs();
    if (text) {
        m_type = STRING_REF;
        m_string_ref = text;
    } else {
        m_type = UNDEFINED;
    }
}

void as_value::set_as_object(as_object* object)
{
    if (m_type == OBJECT && m_object == object)
        return;
    // Counted before the old object is released, since the old one may hold the last other
    // reference to the new one.
    if (object)
        object->add_ref();
    drop_refs();
    m_bits = 0;
    m_object = object;
    m_type = OBJECT;
}

void as_value::set_as_c_function(as_c_function_ptr routine)
{
    set_as_object(new (swf::MEMHINT_DEFAULT) as_c_function(nullptr, routine));
}

void as_value::set_property_target(as_object* target)
{
    if (m_type != PROPERTY || m_prop.target == target)
        return;
    // The new target is counted and stored before the old one is released, so the property is
    // never left with a target that has gone.
    if (target)
        target->add_ref();
    as_object* old = m_prop.target;
    m_prop.target = target;
    if (old)
        old->drop_ref();
}

void as_value::get_property(as_value* out) const
{
    if (m_type == PROPERTY && m_prop.property && m_prop.target)
        m_prop.property->get(m_prop.target, out);
    else if (out)
        out->set_undefined();
}

void as_value::set_property(const as_value& value) const
{
    if (m_type == PROPERTY && m_prop.property && m_prop.target)
        m_prop.property->set(m_prop.target, value);
}

void as_value::get_property(const as_value& primitive, as_value* out) const
{
    if (m_type == PROPERTY && m_prop.property)
        m_prop.property->get(primitive, out);
    else if (out)
        out->set_undefined();
}

as_function* as_value::to_function() const
{
    // The class check is what makes the downcast valid; null and objects that are not functions
    // give a null pointer.
    if (m_type == OBJECT && m_object && m_object->is(AS_FUNCTION))
        return static_cast<as_function*>(m_object);
    return nullptr;
}

double as_value::to_number() const
{
    switch (m_type) {
    case UNDEFINED:
        return std::numeric_limits<double>::quiet_NaN();
    case BOOLEAN:
        return m_bool ? 1.0 : 0.0;
    case NUMBER:
        return m_number;
    case STRING:
    case STRING_REF: {
        double value = 0.0;
        const char* text = m_type == STRING ? m_string.c_str() : m_string_ref->c_str();
        // A text that isn't a number as a whole counts as 0, not as its leading part: "12px" gives
        // 0, and so does the empty string. Undefined gives NaN instead, and so does an unbound
        // property.
        return string_to_number(&value, text) ? value : 0.0;
    }
    case OBJECT:
        return m_object ? m_object->to_number() : 0.0;
    case PROPERTY: {
        as_value current;
        property_value(&current);
        return current.to_number();
    }
    default:
        return 0.0;
    }
}

bool as_value::to_bool() const
{
    switch (m_type) {
    case BOOLEAN:
        return m_bool;
    case NUMBER:
        return m_number != 0.0;  // NaN is true
    case STRING:
        // Only the length decides, so "0" and "false" are both true.
        return m_string.length() > 0;
    case STRING_REF:
        return m_string_ref->length() > 0;
    case OBJECT:
        return m_object ? m_object->to_bool() : false;
    case PROPERTY: {
        as_value current;
        property_value(&current);
        return current.to_bool();
    }
    default:
        return false;
    }
}

// The reference returned points to this value's own field or to the referenced string. A later
// conversion or assignment can overwrite that field, so callers that need the text for longer must
// copy it.
const vx_string& as_value::to_vx_string() const
{
    switch (m_type) {
    case UNDEFINED:
        m_string = "undefined";
        break;
    case BOOLEAN:
        m_string = m_bool ? "true" : "false";
        break;
    case NUMBER: {
        char buffer[50];
        number_to_text(m_number, buffer, sizeof(buffer));
        m_string = buffer;
        break;
    }
    case STRING:
        break;
    case STRING_REF:
        return *m_string_ref;
    case OBJECT:
        if (!m_object) {
            m_string = "null";
        } else {
            const char* text = m_object->to_string();
            // The object's text may already be this value's own buffer, in which case the copy is
            // skipped. A null text leaves the field with its previous contents.
            if (text && text != m_string.c_str())
                m_string = text;
        }
        break;
    case PROPERTY: {
        as_value current;
        property_value(&current);
        // Copied into this value's field because the temporary and its text end with this block.
        m_string = current.to_vx_string();
        break;
    }
    default:
        break;
    }
    return m_string;
}

// For an object this replaces the cached text with the address, so pointers obtained earlier from
// to_string must not be used afterwards.
const char* as_value::to_xstring() const
{
    if (m_type == OBJECT) {
        char buffer[50];
        std::snprintf(buffer, sizeof(buffer), "0x%p", static_cast<void*>(m_object));
        m_string = buffer;
        return m_string.c_str();
    }
    return to_string();
}

const char* as_value::_typeof() const
{
    switch (m_type) {
    case UNDEFINED:
        return "undefined";
    case BOOLEAN:
        return "boolean";
    case NUMBER:
        return "number";
    case STRING:
    case STRING_REF:
        return "string";
    case OBJECT:
        return m_object ? m_object->_typeof() : "null";
    case PROPERTY: {
        as_value current;
        property_value(&current);
        return current._typeof();
    }
    default:
        return nullptr;
    }
}

// Without a string on either side, different kinds are unequal, so 1 and true don't match. With a
// string, the left kind chooses the comparison: a number on the left compares numbers, a string on
// the left compares texts. NaN is unequal to itself.
bool as_value::operator==(const as_value& o) const
{
    const int a = m_type;
    const int b = o.m_type;
    const bool a_string = a == STRING || a == STRING_REF;
    const bool b_string = b == STRING || b == STRING_REF;
    if (!a_string && !b_string) {
        // A property on the left is replaced by its getter's result and the comparison starts
        // again. One on the right passes the kind test and is converted by the switch below.
        if (a == PROPERTY) {
            as_value current;
            property_value(&current);
            return current == o;
        }
        if (b != PROPERTY && a != b)
            return false;
    }
    switch (a) {
    case UNDEFINED:
        return b == UNDEFINED;
    case BOOLEAN:
        return m_bool == o.to_bool();
    case NUMBER:
        return m_number == o.to_number();
    case STRING:
    case STRING_REF: {
        const char* mine = a == STRING ? m_string.c_str() : m_string_ref->c_str();
        return std::strcmp(mine, o.to_vx_string().c_str()) == 0;
    }
    case OBJECT:
        return m_object == o.to_object();
    // Reached only when the other side is a string, since the block above has already dealt with
    // the remaining kinds.
    case PROPERTY: {
        as_value current;
        property_value(&current);
        return current == o;
    }
    default:
        return false;
    }
}

void as_value::operator+=(double operand)
{
    // Always numeric, never a joining of texts: "5" plus 1 becomes 6, and undefined becomes NaN.
    set_double(to_number() + operand);
}

bool as_value::is_instance_of(const as_function* constructor) const
{
    if (!constructor)
        return false;
    switch (m_type) {
    case BOOLEAN:
    case NUMBER:
    case STRING:
    case STRING_REF: {
        if (!constructor->is(AS_C_FUNCTION))
            return false;
        const as_c_function_ptr routine = static_cast<const as_c_function*>(constructor)->m_func;
        // Refusing a null routine here also keeps it from matching a constructor that has not been
        // registered.
        if (!routine)
            return false;
        if (routine == as_global_object_ctor)
            return true;
        // Primitives have no object to ask, so the routine pointer decides: 5 matches the
        // registered number constructor but not the string one.
        const as_c_function_ptr own = m_type == BOOLEAN ? s_boolean_ctor : m_type == NUMBER ? s_number_ctor : s_string_ctor;
        return routine == own;
    }
    case OBJECT:
        return m_object ? m_object->is_instance_of(constructor) : false;
    default:
        return false;
    }
}

bool as_value::get_member(const vx_stringi& name, as_value* out) const
{
    switch (m_type) {
    case BOOLEAN:
        return get_builtin(BUILTIN_BOOLEAN_METHOD, name, out);
    case NUMBER:
        return get_builtin(BUILTIN_NUMBER_METHOD, name, out);
    case STRING:
    case STRING_REF:
        return get_builtin(BUILTIN_STRING_METHOD, name, out);
    case OBJECT:
        return m_object ? m_object->get_member(name, out) : false;
    // Properties end up here too. Unlike the conversions, this lookup doesn't run the getter, so a
    // caller must read the property's value before asking for its members.
    default:
        return false;
    }
}

} // namespace swfrt
