/*
 * Checks how the script properties of display objects map onto their matrix, colour transform,
 * visibility and place in the clip tree. Each test builds its own property_fixture, which loads a
 * small movie, looks up a place tag and stands two bitmaps on the root clip by hand. The tests
 * fetch a character with child(), write through set_member and compare the result with what the
 * character then reports. Scripts see pixels and percent while the matrix holds twips, 20 to a
 * pixel, so an _x of 10.5 is stored as 210.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "recording_handler_scope.h"
#include "swf/bitmap_character.h"
#include "swf/character.h"
#include "swf/movie_def_impl.h"
#include "swf/place_object_2.h"
#include "swf/sprite_instance.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {
namespace {

using swfrt::as_value;
using swfrt::character;

// A bitmap 101 pixels wide (id 1), an empty placeholder bitmap (id 3), a
// clip "menu" holding an unnamed empty clip, and a place tag that scales to
// 0.999 and moves to (40, 60) pixels (bitmaps are not placed by tags; the
// fixture stands instances of them on the root clip with that tag's matrix).
SwfBytes property_movie()
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::Lossless32(20, 1, 101, 1, std::vector<SwfTags::Rgba8>(101, {0, 0, 0, 255})));
    writer.Add(SwfTags::DefineBits(3, {0xFF, 0xD8}));
    writer.Add(SwfTags::DefineSprite(5, 1, {SwfTags::ShowFrame(), SwfTags::End()}));
    writer.Add(SwfTags::DefineSprite(2, 1, {SwfTags::PlaceObject2(SwfTags::Place(1).Id(5)), SwfTags::ShowFrame(),
                                             SwfTags::End()}));
    writer.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(2).Name("menu")));
    // No tag puts a character at depth 2, so this one just supplies a matrix to borrow. Its
    // offsets are twips: 800 / 20 = 40 and 1200 / 20 = 60 pixels.
    writer.Add(SwfTags::PlaceObject2(SwfTags::Place(2).Move().Matrix(SwfMatrix::Scale(0.999f, 1.0f, 800, 1200))));
    return writer.ShowFrame().End().Build();
}

struct property_fixture {
    property_fixture() : f(property_movie())
    {
        swfrt::movie_def_impl* def = f.movie_root->get_movie_def_impl();
        // Frame 0 also holds the tag that places the menu at depth 1, so the depth picks out the
        // wanted one.
        for (swfrt::execute_tag* t : def->get_playlist(0))
            if (t->is_place_tag() && t->get_depth() == 2)
                tag = static_cast<const swfrt::place_object_2*>(t);
        stand("pic", def->get_bitmap_character(1), 2);
        // Stands without the tag's matrix, so its scale starts at 100 percent and any size write
        // that took effect would show in _xscale.
        stand("flat", def->get_bitmap_character(3), 3, false);
    }
    // Needs tag to be looked up first: with a null tag the character is added without a matrix and
    // nothing reports it. The name set here is the one child() later looks up on the root clip.
    void stand(const char* name, swfrt::character_def* def, int depth, bool tag_matrix = true)
    {
        swfrt::smart_ptr<character> ch(def->create_character_instance(f.clip(), def->get_id()));
        ch->set_name(name);
        f.clip()->get_display_list().add_display_object(ch, depth, true, nullptr, tag && tag_matrix ? tag->get_matrix() : nullptr,
                                                        nullptr, 0, 0);
    }
    // Returns null when the clip or the member is missing or the member is no object. The cast is
    // unchecked, so the name must belong to a character.
    character* child(const char* name)
    {
        as_value v;
        if (!f.clip() || !f.clip()->get_member(name, &v) || !v.to_object())
            return nullptr;
        return static_cast<character*>(v.to_object());
    }
    const swfrt::place_object_2* tag = nullptr;
    double number(character* ch, const char* name)
    {
        as_value v;
        ch->get_member(name, &v);
        return v.to_number();
    }
    // Declared before f, so it is constructed before the movie and destroyed after it; swapping
    // the two members would reverse that.
    recording_handler_scope render;
    movie_fixture f;
};

TEST(CharacterProperties, PlacedCharacterSharesTheTagsMatrix)
{
    property_fixture p;
    character* pic = p.child("pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->get_custom(), nullptr);
    ASSERT_NE(p.tag, nullptr);
    EXPECT_EQ(pic->get_matrix_ptr(), p.tag->get_matrix());
    EXPECT_DOUBLE_EQ(p.number(pic, "_x"), 40.0);
    // The first write has to give the character its own matrix, because writing through the shared
    // pointer would alter the place tag itself.
    pic->set_member("_x", as_value(10.5));
    ASSERT_NE(pic->get_custom(), nullptr);
    EXPECT_FLOAT_EQ(pic->get_matrix().m_[0][2], 210.0f);
    EXPECT_DOUBLE_EQ(p.number(pic, "_x"), 10.5);
    EXPECT_DOUBLE_EQ(p.number(pic, "_y"), 60.0);  // the rest of the tag's matrix came along
}

TEST(CharacterProperties, WidthOfAScaledBitmap)
{
    property_fixture p;
    character* pic = p.child("pic");
    ASSERT_NE(pic, nullptr);
    // 101 * 0.999 = 100.899 reads back as 100: the fraction is dropped, not rounded.
    EXPECT_DOUBLE_EQ(p.number(pic, "_width"), 100.0);
    EXPECT_DOUBLE_EQ(p.number(pic, "_height"), 1.0);
    for (double ignored : {0.0, -3.0, std::nan("")}) {
        pic->set_member("_width", as_value(ignored));
        EXPECT_DOUBLE_EQ(p.number(pic, "_width"), 100.0) << ignored;
    }
    // The new scale comes from the exact width: 202 / 100.899 * 0.999 = 2.0. Dividing by the
    // truncated 100 would give about 201.8 percent, outside the tolerance.
    pic->set_member("_width", as_value(202.0));
    EXPECT_NEAR(p.number(pic, "_xscale"), 200.0, 0.5);
    // A character of no size has nothing to scale: the write is ignored.
    character* flat = p.child("flat");
    ASSERT_NE(flat, nullptr);
    flat->set_member("_width", as_value(50.0));
    flat->set_member("_height", as_value(50.0));
    EXPECT_DOUBLE_EQ(p.number(flat, "_xscale"), 100.0);
    EXPECT_DOUBLE_EQ(p.number(flat, "_width"), 0.0);
}

TEST(CharacterProperties, RotationAlphaAndScaleRoundTrip)
{
    property_fixture p;
    character* pic = p.child("pic");
    ASSERT_NE(pic, nullptr);
    struct Row {
        const char* name;
        double value;
        double tolerance;
    };
    // Scales first: the x scale is read from the matrix row, which a
    // rotation with unequal scales mixes.
    const Row rows[] = {{"_xscale", 250.0, 1e-3}, {"_yscale", 40.0, 1e-3}, {"_rotation", 90.0, 1e-3},
                        {"_alpha", 50.0, 1e-4},   {"_y", 7.25, 1e-6}};
    // The rows build on one another: each write lands on a matrix that still carries the earlier
    // ones, so their order matters.
    for (const Row& r : rows) {
        pic->set_member(r.name, as_value(r.value));
        EXPECT_NEAR(p.number(pic, r.name), r.value, r.tolerance) << r.name;
    }
    pic->set_member("_visible", as_value(false));
    EXPECT_FALSE(pic->get_visible());
    // _x takes NaN as 0, unlike _width, which ignores it and keeps the old value.
    pic->set_member("_x", as_value(std::nan("")));
    EXPECT_DOUBLE_EQ(p.number(pic, "_x"), 0.0);
}

TEST(CharacterProperties, PathsAndFixedAnswers)
{
    property_fixture p;
    character* menu = p.child("menu");
    ASSERT_NE(menu, nullptr);
    auto* clip = static_cast<swfrt::sprite_instance*>(menu);
    ASSERT_EQ(clip->get_display_list().size(), 1);
    character* unnamed = clip->get_display_list().get_character(0);
    struct Row {
        character* ch;
        const char* name;
        const char* text;
    };
    const Row rows[] = {
        {p.f.clip(), "_target", "/"},
        {menu, "_target", "/menu"},
        {unnamed, "_target", "/menu/noname"},
        {menu, "_name", "menu"},
        {menu, "_droptarget", "/_root"},
        {menu, "_url", "swfrt"},
        {menu, "_highquality", "true"},
        {menu, "_focusrect", "false"},
    };
    for (const Row& r : rows) {
        as_value v;
        ASSERT_TRUE(r.ch->get_member(r.name, &v)) << r.name;
        EXPECT_STREQ(v.to_string(), r.text) << r.name;
    }
    as_value v;
    ASSERT_TRUE(unnamed->get_member("_parent", &v));
    EXPECT_EQ(v.to_object(), menu);
    ASSERT_TRUE(unnamed->get_member("_root", &v));
    EXPECT_EQ(v.to_object(), p.f.clip());
    ASSERT_TRUE(unnamed->get_member("_this", &v));
    EXPECT_EQ(v.to_object(), unnamed);
    EXPECT_FALSE(unnamed->get_member("this", &v));
    // A member named _x shadows the property for reading, not for writing.
    menu->as_object::set_member("_x", as_value("shadow"));
    // The plain call reaches the property and moves the clip, 3 * 20 = 60 twips, while the read
    // below still finds the text stored by the as_object call.
    menu->set_member("_x", as_value(3.0));
    ASSERT_TRUE(menu->get_member("_x", &v));
    EXPECT_STREQ(v.to_string(), "shadow");
    EXPECT_FLOAT_EQ(menu->get_matrix().m_[0][2], 60.0f);
}

TEST(CharacterProperties, WorldMatrixFollowsTheAncestors)
{
    property_fixture p;
    character* menu = p.child("menu");
    character* unnamed = static_cast<swfrt::sprite_instance*>(menu)->get_display_list().get_character(0);
    EXPECT_FLOAT_EQ(unnamed->get_world_matrix().m_[0][2], 0.0f);
    menu->set_member("_x", as_value(5.0));
    EXPECT_TRUE(menu->is_world_matrix_stale());
    EXPECT_FALSE(unnamed->is_world_matrix_stale());  // only the moved one is marked
    // The child is not marked stale, yet it must return its parent's new offset, 5 * 20 = 100
    // twips. Trusting its own flag alone would give the old 0, so the read has to take the
    // ancestors into account.
    EXPECT_FLOAT_EQ(unnamed->get_world_matrix().m_[0][2], 100.0f);
    menu->set_member("_alpha", as_value(50.0));
    EXPECT_FLOAT_EQ(unnamed->get_world_cxform().alpha_multiplier(), 0.5f);
}

} // namespace
} // namespace swfrt_test
