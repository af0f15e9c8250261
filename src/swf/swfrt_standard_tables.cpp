/*
 * Keeps process-wide tables that let script values find built-in methods and let names and numbers
 * be turned into each other. Method tables hang off one array indexed by kind; startup fills them,
 * other classes can add to them, and lookups share a single path that copes with a table not yet
 * made. Two further maps serve names: one turns a name into a standard member number, the other
 * turns a property number into a name, which property reads and writes then pass to the target
 * object's own member access. The method tables must be initialised before lookups find anything,
 * while the name maps build themselves on first use.
 */
#include "swf/swfrt_standard_tables.h"

#include "swf/as_array.h"
#include "swf/as_movieclip.h"
#include "swf/as_number.h"
#include "swf/as_string.h"
#include "swf/swfrt_function.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_object.h"

namespace swfrt {

namespace {

// A null slot means the table is not made or has been cleared; readers treat both as having no
// entries.
stringi_hash<as_value>* s_standard_method_map[BUILTIN_COUNT] = {};

// Being local to the function, the map is constructed on the first call, so static initialisers
// elsewhere can use it whatever order they run in.
stringi_hash<int>& standard_property_map()
{
    static stringi_hash<int> s_standard_property_map;
    return s_standard_property_map;
}

// In standard member number order.
const char* const s_standard_member_names[M_STANDARD_MEMBER_COUNT] = {
    "_x",          "_y",           "_xscale",       "_yscale",     "_currentframe", "_totalframes", "_alpha",
    "_visible",    "_width",       "_height",       "_rotation",   "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",         "_highquality",  "_focusrect",  "_soundbuftime", "_xmouse",      "_ymouse",
    "_parent",     "text",         "htmlText",      "textWidth",   "textHeight",    "textColor",    "border",
    "multiline",   "wordWrap",     "type",          "backgroundColor", "_this",     "this",         "_root",
    ".",           "..",           "_level0",       "_global",     "enabled",
};

// The names of the SWF property numbers; from 19 on they differ from the
// standard member numbers.
constexpr int k_property_count = 22;
// The position is the property number, so entries must not be moved or dropped. Number 20 is
// "_xmouse" here, while standard member 20 is M_YMOUSE; the two numberings cannot be exchanged.
const char* const s_property_texts[k_property_count] = {
    "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes", "_alpha",     "_visible",
    "_width",      "_height", "_rotation",   "_target",    "_framesloaded", "_name",        "_droptarget", "_url",
    "_highquality", "_focusrect", "_soundbuftime", "@@ mystery", "_xmouse", "_ymouse",
};

const vx_stringi* property_names()
{
    // Built once, on the first call, so later property accesses reuse the same key objects instead
    // of making a string each time.
    static const struct names {
        names()
        {
            for (int i = 0; i < k_property_count; ++i) {
                keys[i] = s_property_texts[i];
                keys[i].get_hashi();
            }
        }
        vx_stringi keys[k_property_count];
    } s_property_names;
    return s_property_names.keys;
}

stringi_hash<as_value>* table_of(builtin_object kind)
{
    if (kind < 0 || kind >= BUILTIN_COUNT)
        return nullptr;
    return s_standard_method_map[kind];
}

// Does not check the range: the caller must pass a kind from 0 to BUILTIN_COUNT - 1, or the array
// is indexed out of bounds. An existing table is returned with its entries kept.
stringi_hash<as_value>* make_table(builtin_object kind)
{
    if (!s_standard_method_map[kind])
        s_standard_method_map[kind] = new (swf::MEMHINT_DEFAULT) stringi_hash<as_value>();
    return s_standard_method_map[kind];
}

struct method_entry {
    const char* name;
    as_c_function_ptr routine;
};

// The methods of the kinds whose routines live in this part of the engine.
// The sprite methods come from the MovieClip class; the number, boolean,
// string and text methods are entered by the built-in classes with
// add_standard_method.
const method_entry s_object_methods[] = {
    {"addProperty", as_object_addproperty},   {"registerClass", as_object_registerclass},
    {"hasOwnProperty", as_object_hasownproperty}, {"watch", as_object_watch},
    {"unwatch", as_object_unwatch},           {"addEventListener", as_object_add_event_listener},
};
const method_entry s_function_methods[] = {
    {"call", as_s_function_call},
};
// "length" cannot be listed here, since an entry holds just a routine and "length" is a getter
// property; the initialisation enters it separately.
const method_entry s_array_methods[] = {
    {"toString", as_array_tostring},
    {"push", as_array_push},
    {"pop", as_array_pop},
};

// Entries go in with set, so running the initialisation again replaces them.
void fill(builtin_object kind, const method_entry* entries, int count)
{
    stringi_hash<as_value>* table = make_table(kind);
    for (int i = 0; i < count; ++i)
        table->set(vx_stringi(entries[i].name), as_value(entries[i].routine));
}

} // namespace

// The result points into the table itself, so use it before that table is changed or cleared.
const as_value* find_builtin(builtin_object kind, const vx_stringi& name)
{
    stringi_hash<as_value>* table = table_of(kind);
    if (!table || table->is_empty())
        return nullptr;
    return table->get_ptr(name);
}

bool get_builtin(builtin_object kind, const vx_stringi& name, as_value* out)
{
    const as_value* entry = find_builtin(kind, name);
    if (!entry)
        return false;
    if (out)
        *out = *entry;
    return true;
}

void standard_method_map_init()
{
    // Kinds in the order object, number, boolean, string, function, sprite,
    // text field, array; every table exists afterwards.
    fill(BUILTIN_OBJECT_METHOD, s_object_methods, sizeof(s_object_methods) / sizeof(s_object_methods[0]));
    // Made explicitly so that the table exists even if no method is ever entered for this kind.
    make_table(BUILTIN_NUMBER_METHOD);
    make_table(BUILTIN_BOOLEAN_METHOD);
    number_methods_init();
    make_table(BUILTIN_STRING_METHOD);
    string_methods_init();
    fill(BUILTIN_FUNCTION_METHOD, s_function_methods, sizeof(s_function_methods) / sizeof(s_function_methods[0]));
    add_movieclip_methods();
    make_table(BUILTIN_TEXT_METHOD);
    fill(BUILTIN_ARRAY_METHOD, s_array_methods, sizeof(s_array_methods) / sizeof(s_array_methods[0]));
    // "length" reads through a getter and has no setter.
    make_table(BUILTIN_ARRAY_METHOD)->set("length", as_value(as_value(as_array_length), as_value()));
}

void clear_standard_method_map()
{
    // Iterating by reference lets the slot itself be nulled, so a second clear deletes only null
    // pointers and make_table can start afresh.
    for (stringi_hash<as_value>*& table : s_standard_method_map) {
        delete table;
        table = nullptr;
    }
}

void add_standard_method(builtin_object kind, const vx_stringi& name, const as_value& value)
{
    // This check guards the unchecked indexing in make_table; a kind out of range is dropped
    // silently.
    if (kind < 0 || kind >= BUILTIN_COUNT)
        return;
    make_table(kind)->set(name, value);
}

as_standard_member get_standard_member(const vx_stringi& name)
{
    stringi_hash<int>& map = standard_property_map();
    // Emptiness is the sign that the map needs building, which is why clearing it is enough to
    // force a rebuild. "_XMOUSE" then yields 19, and an unknown name yields -1.
    if (map.is_empty()) {
        map.set_raw_capacity(64);
        for (int i = 0; i < M_STANDARD_MEMBER_COUNT; ++i)
            map.add(vx_stringi(s_standard_member_names[i]), i);
    }
    int number = M_INVALID_MEMBER;
    if (!map.get(name, &number))
        return M_INVALID_MEMBER;
    return static_cast<as_standard_member>(number);
}

void clear_standard_property_map()
{
    standard_property_map().clear();
}

const vx_stringi* get_property_name(int property_number)
{
    // The unsigned cast lets one comparison reject both ends: -1 becomes a huge value and fails
    // just as 22 does.
    if (static_cast<unsigned>(property_number) >= static_cast<unsigned>(k_property_count))
        return nullptr;
    return &property_names()[property_number];
}

as_value get_property(as_object* target, int property_number)
{
    // The number is checked before the target, so a bad number is logged even when the target is
    // null; a null target with a good number quietly reads undefined.
    const vx_stringi* name = get_property_name(property_number);
    if (!name) {
        log_error("error: invalid property query, property number %d\n", property_number);
        return as_value();
    }
    as_value result;
    if (target)
        target->get_member(*name, &result);
    return result;
}

void set_property(as_object* target, int property_number, const as_value& value)
{
    const vx_stringi* name = get_property_name(property_number);
    if (!name) {
        log_error("error: invalid set_property, property number %d\n", property_number);
        return;
    }
    // A null target makes the write a silent no-op.
    if (target)
        target->set_member(*name, value);
}

} // namespace swfrt
