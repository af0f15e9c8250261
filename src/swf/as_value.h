#pragma once
// as_value: the one value type of the ActionScript engine. A small tagged
// union that also carries its own text, so that most conversions to text
// need no allocation and the text of a value serves as a member name with
// its key hash already computed.
#include <cstddef>
#include <cstdint>

#include "swf/container_string.h"

namespace swfrt {

class as_object;
class as_function;
class as_property;
struct fn_call;

using as_c_function_ptr = void (*)(const fn_call&);

// Member attributes kept in the flags byte of a value stored as a member.
enum as_member_flag : uint8_t {
    AS_DONT_ENUM = 1,    // skipped by for-in, not counted as an array element
    AS_DONT_DELETE = 2,  // stored by ASSetPropFlags; nothing reads it
    AS_READ_ONLY = 4,    // set_member leaves the member unchanged
};

class as_value {
public:
    enum type : int8_t {
        UNDEFINED = 0,
        BOOLEAN = 1,
        NUMBER = 2,
        STRING = 3,
        STRING_REF = 4,  // a string owned elsewhere (constant pool)
        OBJECT = 5,      // a null object is the script's null
        PROPERTY = 6,    // getter/setter pair, bound to a target or not
    };

    as_value() : m_flags(0), m_type(UNDEFINED) { m_bits = 0; }
    as_value(bool value) : m_flags(0), m_type(BOOLEAN)
    {
        m_bits = 0;
        m_bool = value;
    }
    as_value(int value) : m_flags(0), m_type(NUMBER) { m_number = value; }
    as_value(float value) : m_flags(0), m_type(NUMBER) { m_number = value; }
    as_value(double value) : m_flags(0), m_type(NUMBER) { m_number = value; }
    // A null text gives the empty string.
    as_value(const char* text);
    // Each wchar_t (32 bits here) is one code point, encoded as UTF-8.
    as_value(const wchar_t* text);
    as_value(const char16_t* text);
    // A copy of the text together with its key hash (computed into the
    // source when it had none).
    as_value(const vx_string& text);
    // A reference to a string that outlives the value; null gives undefined.
    as_value(const vx_string* text);
    // Functions are objects too; a null pointer gives the script's null.
    as_value(as_object* object);
    as_value(std::nullptr_t) : m_flags(0), m_type(OBJECT) { m_bits = 0; }
    // A new native function object of no player wrapping the routine.
    as_value(as_c_function_ptr routine);
    // A property with the two functions (non-functions leave a slot empty),
    // bound to no object yet.
    as_value(const as_value& getter, const as_value& setter);

    as_value(const as_value& other) : m_flags(0), m_type(UNDEFINED)
    {
        m_bits = 0;
        *this = other;
    }
    ~as_value()
    {
        if (m_type >= OBJECT)
            drop_refs();
    }

    // Copies flags, kind and payload. A bound property stores the result of
    // its getter instead of the property.
    as_value& operator=(const as_value& other)
    {
        if (other.m_type <= NUMBER && m_type <= NUMBER) {
            m_flags = other.m_type == UNDEFINED ? 0 : other.m_flags;
            m_type = other.m_type;
            m_bits = other.m_bits;
            return *this;
        }
        assign_slow(other);
        return *this;
    }

    type get_type() const { return static_cast<type>(m_type); }
    uint8_t get_flags() const { return m_flags; }
    void set_flags(uint8_t flags) { m_flags = flags; }
    bool is_undefined() const { return m_type == UNDEFINED; }
    bool is_bool() const { return m_type == BOOLEAN; }
    bool is_number() const { return m_type == NUMBER; }
    bool is_string() const { return m_type == STRING || m_type == STRING_REF; }
    bool is_object() const { return m_type == OBJECT; }
    bool is_null() const { return m_type == OBJECT && !m_object; }
    bool is_property() const { return m_type == PROPERTY; }

    // Conversions. They may write the value's own text (a cache), even
    // through a const reference.
    double to_number() const;
    bool to_bool() const;
    const vx_string& to_vx_string() const;
    const char* to_string() const { return to_vx_string().c_str(); }
    vx_stringi to_vx_stringi() const { return vx_stringi(to_vx_string()); }
    // Objects as "0x%p", everything else as to_string.
    const char* to_xstring() const;
    // "undefined", "boolean", "number", "string", the object's type name,
    // "null"; a null pointer for no kind at all.
    const char* _typeof() const;

    as_object* to_object() const { return m_type == OBJECT ? m_object : nullptr; }
    as_function* to_function() const;
    bool is_function() const { return to_function() != nullptr; }
    as_property* to_property() const { return m_type == PROPERTY ? m_prop.property : nullptr; }
    as_object* get_property_target() const { return m_type == PROPERTY ? m_prop.target : nullptr; }

    // Setters: each first releases the references the value holds; flags
    // and the text field stay unless stated.
    void set_undefined();
    void set_bool(bool value);
    void set_double(double value);
    void set_int(int value) { set_double(value); }
    // A null text keeps the old text (the value is then a string of it).
    void set_string(const char* text);
    void set_vx_string(const vx_string& text);
    void set_vx_string_ptr(const vx_string* text);
    void set_as_object(as_object* object);
    void set_null() { set_as_object(nullptr); }
    void set_as_c_function(as_c_function_ptr routine);
    // Binds a property value to an object (counted); does nothing for other
    // kinds of value.
    void set_property_target(as_object* target);
    // Releases the object, or the property and its target; the kind is left
    // for the caller to set.
    void drop_refs();

    // Property access: the getter with the bound target, the setter with it,
    // the getter with a primitive as this. Values that are not properties,
    // and unbound properties for the first two, read as undefined and drop
    // the store.
    void get_property(as_value* out) const;
    void set_property(const as_value& value) const;
    void get_property(const as_value& primitive, as_value* out) const;

    bool operator==(const as_value& other) const;
    bool operator!=(const as_value& other) const { return !(*this == other); }
    // The value becomes its number plus the operand.
    void operator+=(double operand);

    bool is_instance_of(const as_function* constructor) const;
    // Objects ask their get_member; booleans, numbers and strings their
    // standard method table. True when something was written into out.
    bool get_member(const vx_stringi& name, as_value* out) const;
    bool get_member(const vx_string& name, as_value* out) const { return get_member(vx_stringi(name), out); }

    // The text field itself, for code that reads a string value's bytes.
    const vx_string& get_text() const { return m_string; }

private:
    void assign_slow(const as_value& other);
    // The getter's result of a bound property, or undefined.
    void property_value(as_value* out) const;

    uint8_t m_flags;
    int8_t m_type;
    mutable vx_string m_string;
    union {
        uint64_t m_bits;  // the whole payload, for copies
        bool m_bool;
        double m_number;
        const vx_string* m_string_ref;
        as_object* m_object;
        struct {
            as_object* target;
            as_property* property;
        } m_prop;
    };
};

// Text to number with the rules of strtod in the C locale, whatever locale
// the process runs in: leading white space, sign, decimals, exponent, "0x"
// hexadecimal, infinity and nan. True only when at least one byte was read
// and the whole text was consumed; out holds the partial value otherwise.
bool string_to_number(double* out, const char* text);
// The same with strtol in base 10.
bool string_to_number(int* out, const char* text);
// The leading number of a text as strtod reads it (0 when there is none),
// in the C locale. end, when not null, receives the first unread byte.
double c_strtod(const char* text, const char** end);
// Number to integer by truncation: NaN gives 0 and values beyond the
// range saturate (to_uint32: negatives give 0).
int to_int32(double value);
uint32_t to_uint32(double value);
// "%.14g" in the C locale, "NaN" for NaN; buffer of at least 50 bytes.
void number_to_text(double value, char* buffer, int size);

// The constructors that make primitives instances: values of the three
// primitive kinds are instances of a native function wrapping the Object
// constructor or the constructor of their kind. The built-in classes
// register theirs when they are set up (null clears one).
void register_primitive_constructors(as_c_function_ptr boolean_ctor, as_c_function_ptr number_ctor,
                                     as_c_function_ptr string_ctor);

} // namespace swfrt
