#pragma once
// The process-wide lookup tables of the ActionScript engine: the standard
// method tables, which give numbers, booleans, strings, functions, clips,
// text fields, arrays and plain objects their built-in methods without a
// copy in every object; the standard member numbers of the names "_x",
// "this", "_root" ...; and the names behind the numbered property actions.
// Every lookup ignores letter case.
#include "swf/as_value.h"
#include "swf/container.h"

namespace swfrt {

class as_object;

enum builtin_object {
    BUILTIN_OBJECT_METHOD = 0,
    BUILTIN_SPRITE_METHOD = 1,
    BUILTIN_NUMBER_METHOD = 2,
    BUILTIN_BOOLEAN_METHOD = 3,
    BUILTIN_STRING_METHOD = 4,
    BUILTIN_FUNCTION_METHOD = 5,
    BUILTIN_TEXT_METHOD = 6,
    BUILTIN_ARRAY_METHOD = 7,
    BUILTIN_COUNT = 8
};

enum as_standard_member {
    M_INVALID_MEMBER = -1,
    M_X = 0,
    M_Y,
    M_XSCALE,
    M_YSCALE,
    M_CURRENTFRAME,
    M_TOTALFRAMES,
    M_ALPHA,
    M_VISIBLE,
    M_WIDTH,
    M_HEIGHT,
    M_ROTATION,
    M_TARGET,
    M_FRAMESLOADED,
    M_NAME,
    M_DROPTARGET,
    M_URL,
    M_HIGHQUALITY,
    M_FOCUSRECT,
    M_SOUNDBUFTIME,
    M_XMOUSE,
    M_YMOUSE,
    M_PARENT,
    M_TEXT,
    M_HTMLTEXT,
    M_TEXTWIDTH,
    M_TEXTHEIGHT,
    M_TEXTCOLOR,
    M_BORDER,
    M_MULTILINE,
    M_WORDWRAP,
    M_TYPE,
    M_BACKGROUNDCOLOR,
    M_THIS_UNDERSCORE,  // "_this"
    M_THIS,
    M_ROOT,
    M_DOT,
    M_DOTDOT,
    M_LEVEL0,
    M_GLOBAL,
    M_ENABLED,
    M_STANDARD_MEMBER_COUNT
};

// Copies the entry of the kind's table into out (when not null); false when
// the table is missing, empty or lacks the name.
bool get_builtin(builtin_object kind, const vx_stringi& name, as_value* out);
// The entry itself, or null.
const as_value* find_builtin(builtin_object kind, const vx_stringi& name);

// Builds the eight tables (each made when missing) with the entries of the
// routines this runtime has; clear_standard_method_map destroys them all.
void standard_method_map_init();
void clear_standard_method_map();
// Adds or replaces one entry, making the table when missing. The built-in
// classes enter their methods through it.
void add_standard_method(builtin_object kind, const vx_stringi& name, const as_value& value);

// The standard member number of a name, or M_INVALID_MEMBER. The table is
// built on first use and again after clear_standard_property_map.
as_standard_member get_standard_member(const vx_stringi& name);
void clear_standard_property_map();

// The target's property with the given number of the GetProperty and
// SetProperty actions (0 to 21); other numbers log an error, and read
// undefined.
as_value get_property(as_object* target, int property_number);
void set_property(as_object* target, int property_number, const as_value& value);
// The name of a property number, or null outside 0 to 21.
const vx_stringi* get_property_name(int property_number);

} // namespace swfrt
