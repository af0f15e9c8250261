/*
 * Checks the lookup tables that turn member names into numbers, property numbers into names, and
 * built-in method names into values. The fixture fills the method tables before each test and
 * clears both maps after it, so a test may empty or extend them freely. Many lookups use altered
 * letter case, because a hit must not depend on it. The tests also pin what comes back for unknown
 * names and for numbers out of range.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "swfrt_object_test_support.h"

namespace swfrt_test {
namespace {

// Makes even positions lower case and odd ones upper, so "_xmouse" becomes "_XmOuSe". The cast to
// unsigned char matters because toupper and tolower are undefined for negative values other than
// EOF.
std::string flip_case(const char* name)
{
    std::string s(name);
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        s[i] = static_cast<char>(i % 2 ? std::toupper(c) : std::tolower(c));
    }
    return s;
}

class StandardTables : public with_standard_tables {};

TEST_F(StandardTables, StandardMemberNumbers)
{
    // The position in this array is the expected number, so the order matters. An entry too few
    // would leave a null pointer at the end, which the std::string built from it below can't take.
    const char* names[M_STANDARD_MEMBER_COUNT] = {
        "_x",      "_y",        "_xscale",      "_yscale",    "_currentframe", "_totalframes", "_alpha",
        "_visible", "_width",   "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
        "_droptarget", "_url",  "_highquality", "_focusrect", "_soundbuftime", "_xmouse",      "_ymouse",
        "_parent", "text",      "htmlText",     "textWidth",  "textHeight",    "textColor",    "border",
        "multiline", "wordWrap", "type",        "backgroundColor", "_this",    "this",         "_root",
        ".",       "..",        "_level0",      "_global",    "enabled",
    };
    for (int i = 0; i < M_STANDARD_MEMBER_COUNT; ++i) {
        EXPECT_EQ(get_standard_member(names[i]), i) << names[i];
        EXPECT_EQ(get_standard_member(flip_case(names[i]).c_str()), i) << flip_case(names[i]);
        std::string upper(names[i]);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(get_standard_member(upper.c_str()), i) << upper;
    }
    EXPECT_EQ(get_standard_member("_X"), M_X);
    EXPECT_EQ(get_standard_member("_xmouse"), M_XMOUSE);
    EXPECT_EQ(get_standard_member("nothing"), M_INVALID_MEMBER);
    EXPECT_EQ(get_standard_member(""), M_INVALID_MEMBER);
    clear_standard_property_map();
    EXPECT_EQ(get_standard_member("_GLOBAL"), M_GLOBAL);  // built again
}

TEST_F(StandardTables, PropertyNumbers)
{
    log_lines log;
    smart_ptr<as_object> target(make<as_object>(nullptr));
    target->set_member("@@ mystery", as_value("odd"));
    target->set_member("_XMOUSE", as_value(20));
    // Property numbers part from member numbers at 19: "_xmouse" is member 19 but property 20,
    // because property 19 is "@@ mystery".
    EXPECT_EQ(text_of(get_property(target, 19)), "odd");
    EXPECT_EQ(get_property(target, 20).to_number(), 20);
    EXPECT_STREQ(get_property_name(0)->c_str(), "_x");
    EXPECT_STREQ(get_property_name(21)->c_str(), "_ymouse");
    set_property(target, 19, as_value("changed"));
    // Reads the member map directly, past get_property; the key in capitals still finds the entry.
    EXPECT_EQ(text_of(*target->m_members.get_ptr("@@ MYSTERY")), "changed");

    // 21 is the last valid number, so 22 and -1 lie just beyond the two ends of the range.
    EXPECT_TRUE(get_property(target, 22).is_undefined());
    EXPECT_TRUE(log.contains("error: invalid property query, property number 22\n"));
    EXPECT_TRUE(get_property(target, -1).is_undefined());
    EXPECT_TRUE(log.contains("error: invalid property query, property number -1\n"));
    set_property(target, 22, as_value(1));
    EXPECT_TRUE(log.contains("error: invalid set_property, property number 22\n"));
    EXPECT_EQ(get_property_name(22), nullptr);
}

TEST_F(StandardTables, MethodTables)
{
    const char* object_methods[] = {"addProperty", "registerClass", "hasOwnProperty",
                                    "watch",       "unwatch",       "addEventListener"};
    for (const char* name : object_methods) {
        as_value out;
        EXPECT_TRUE(get_builtin(BUILTIN_OBJECT_METHOD, flip_case(name).c_str(), &out)) << name;
        EXPECT_TRUE(out.is_function()) << name;
    }
    // A null output pointer asks only whether the entry exists.
    EXPECT_TRUE(get_builtin(BUILTIN_FUNCTION_METHOD, "call", nullptr));
    EXPECT_FALSE(get_builtin(BUILTIN_OBJECT_METHOD, "call", nullptr));
    EXPECT_TRUE(get_builtin(BUILTIN_SPRITE_METHOD, "play", nullptr));
    EXPECT_FALSE(get_builtin(BUILTIN_TEXT_METHOD, "play", nullptr));  // empty table

    // Built-in classes add their methods; any case finds them.
    add_standard_method(BUILTIN_TEXT_METHOD, "play", as_value(record_call));
    for (const char* name : {"play", "PLAY", "Play"})
        EXPECT_TRUE(get_builtin(BUILTIN_TEXT_METHOD, name, nullptr)) << name;
    EXPECT_FALSE(get_builtin(static_cast<builtin_object>(9), "play", nullptr));

    // Unlike the property map, which the next lookup refills, the method tables stay empty until
    // standard_method_map_init runs.
    clear_standard_method_map();
    EXPECT_FALSE(get_builtin(BUILTIN_OBJECT_METHOD, "watch", nullptr));
    EXPECT_FALSE(get_builtin(BUILTIN_SPRITE_METHOD, "play", nullptr));
    standard_method_map_init();
    standard_method_map_init();  // twice: the same entries
    EXPECT_TRUE(get_builtin(BUILTIN_OBJECT_METHOD, "watch", nullptr));
    EXPECT_NE(find_builtin(BUILTIN_OBJECT_METHOD, "WATCH"), nullptr);
}

} // namespace
} // namespace swfrt_test
