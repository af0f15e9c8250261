// flash.geom ColorTransform and Transform, traced by scripts on the real
// player; the Transform rows work on the stage's clip "a".
#include <gtest/gtest.h>

#include "avm1_script.h"
#include "swf/character.h"

namespace swfrt_test {
namespace {

using namespace script;

// The values go through lit, not str, so "undefined" reaches the constructor as the script value
// and not as a text.
std::string color_transform(const std::vector<std::string>& values)
{
    std::vector<std::string> pushed;
    for (const std::string& v : values)
        pushed.push_back(lit(v));
    return make(geom(), "ColorTransform", pushed);
}

// Traces the eight values in member order, joined by blanks.
std::string trace_all(const std::string& object)
{
    // The order is that of the constructor's arguments: four multipliers, then four offsets. The
    // expected rows below depend on it.
    static const char* const names[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                        "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};
    std::string text = set_var("t", object) + str("");
    for (const char* name : names)
        text += member(var("t"), name) + "add_t\n" + str(" ") + "add_t\n";
    return trace(text);
}

TEST(AsColorTransform, Members)
{
    // With five values the fifth lands in redOffset and the others keep their defaults, but nine
    // values are too many and all of them are dropped. An argument that is present yet undefined
    // counts as 0, not as the default 1. Writing rgb 65408, which is 0x00FF80, zeroes the
    // multipliers and puts 0, 255 and 128 in the colour offsets and 255 in the alpha offset; rgb
    // itself stays unreadable.
    const std::string ct = set_var("c", color_transform({}));
    expect_traces({
        {trace_all(color_transform({})), "1 1 1 1 0 0 0 0 \n"},
        {trace_all(color_transform({"0.5", "1", "1", "1", "10"})), "0.5 1 1 1 10 0 0 0 \n"},
        {trace_all(color_transform({"1", "2", "3", "4", "5", "6", "7", "8", "9"})), "1 1 1 1 0 0 0 0 \n"},
        {trace_all(color_transform({"undefined", "1"})), "0 1 1 1 0 0 0 0 \n"},
        {ct + trace(member(var("c"), "REDMULTIPLIER")), "1\n"},
        {ct + set_member(var("c"), "rgb", lit("65408")) + trace_all(var("c")) + trace(member(var("c"), "rgb")),
         "0 0 0 0 0 255 128 255 \nundefined\n"},
        {ct + set_member(var("c"), "redMultiplier", str("abc")) + trace(member(var("c"), "redMultiplier")), "0\n"},
        {ct + set_member(var("c"), "blueOffset", lit("-20")) + trace(member(var("c"), "blueOffset")), "-20\n"},
        {ct + set_member(var("c"), "other", lit("3")) + trace(member(var("c"), "other")), "3\n"},
    });
}

std::string transform_of_a()
{
    return make(geom(), "Transform", {var("a")});
}

TEST(AsTransform, CopiesTheColourOncePerAssignment)
{
    avm1_fixture f(stage_movie());
    // redMultiplier changes to 0.25 only after the assignment, so the clip must still show 0.5
    // until colorTransform is assigned again.
    f.run(set_var("t", transform_of_a()) + set_var("c", color_transform({"0.5", "1", "1", "1", "10"})) +
          set_member(var("t"), "colorTransform", var("c")) + set_member(var("c"), "redMultiplier", lit("0.25")));
    const swfrt::cxform& cx = f.child("a")->get_cxform();
    EXPECT_FLOAT_EQ(cx.m_[0][0], 0.5f);
    // The offset is stored as given, in the 0 to 255 scale, not divided by 255.
    EXPECT_FLOAT_EQ(cx.m_[0][1], 10.0f);
    EXPECT_TRUE(f.child("a")->has_own_cxform());
    f.run(set_member(var("t"), "colorTransform", var("c")));
    EXPECT_FLOAT_EQ(f.child("a")->get_cxform().m_[0][0], 0.25f);
    // A plain object: the Transform holds null, the clip keeps its colours.
    f.run(set_member(var("t"), "colorTransform", make_global("Object")) + trace(member(var("t"), "colorTransform")));
    EXPECT_EQ(f.log(), "null\n");
    EXPECT_FLOAT_EQ(f.child("a")->get_cxform().m_[0][0], 0.25f);
}

TEST(AsTransform, Members)
{
    // A new Transform has a null colorTransform even though the clip has colours, since only an
    // assignment fills it. matrix reads undefined even after a write, while an unknown name such
    // as mine is stored like any member. Constructing on a number gives null, and calling
    // Transform without new gives undefined.
    const std::string t = set_var("t", transform_of_a());
    expect_traces(
        {
            {t + trace(member(var("t"), "colorTransform")), "null\n"},
            {t + trace(member(var("t"), "matrix")), "undefined\n"},
            {t + set_member(var("t"), "matrix", lit("5")) + trace(member(var("t"), "MATRIX")), "undefined\n"},
            {t + set_member(var("t"), "mine", lit("5")) + trace(member(var("t"), "mine")), "5\n"},
            {trace(make(geom(), "Transform", {lit("1")})), "null\n"},
            {trace(call(geom(), "Transform")), "undefined\n"},
            {trace(call(geom(), "Transform", {var("a"), var("a")})), "undefined\n"},
        },
        stage::clips);
}

} // namespace
} // namespace swfrt_test
