// Picking in a generated menu, and the children clips make while the movie
// runs: attached clips keep the attaching clip's placement, clones copy
// transforms, members and ratio.
#include <cstring>

#include <gtest/gtest.h>

#include "recording_handler_scope.h"
#include "swf/runtime_hooks.h"
#include "swf/sprite_instance.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfTags.h"

namespace {

using namespace swfrt;
using SwfTags::Place;

constexpr int k_px = 20;

// The menu layer's test: "btn" clips take mouse events while enabled.
bool menu_mouse_test(character* ch)
{
    if (std::strstr(ch->get_name().c_str(), "btn"))
        return ch->is(AS_SPRITE) ? ch->is_enabled() : true;
    return ch->get_handles_mouse();
}

struct hook_scope {
    hook_scope() { register_sprite_can_handle_mouse_event_callback(menu_mouse_test); }
    ~hook_scope() { register_sprite_can_handle_mouse_event_callback(nullptr); }
};

// Shape 1: a 100-pixel square; sprite 10 holds it; sprite 11 a 10-pixel
// square, exported as "child".
SwfBytes menu_movie()
{
    CSwfMovieWriter w;
    w.Add(SwfTags::DefineShapeRect(22, 1, 0, 100 * k_px, 0, 100 * k_px, {255, 0, 0, 255}));
    w.Add(SwfTags::DefineShapeRect(22, 2, 0, 10 * k_px, 0, 10 * k_px, {0, 0, 255, 255}));
    w.Add(SwfTags::DefineSprite(10, 1, {SwfTags::PlaceObject2(Place(1).Id(1)), SwfTags::ShowFrame(), SwfTags::End()}));
    w.Add(SwfTags::DefineSprite(11, 1, {SwfTags::PlaceObject2(Place(1).Id(2)), SwfTags::ShowFrame(), SwfTags::End()}));
    w.Add(SwfTags::DefineSprite(12, 1, {SwfTags::ShowFrame(), SwfTags::End()}));
    w.Add(SwfTags::ExportAssets({{11, "child"}}));
    auto at = [](int x, int y) { return SwfMatrix::Translation(x * k_px, y * k_px); };
    // The hit area ends every search that reaches it, so it lies below the rest.
    w.Add(SwfTags::PlaceObject2(Place(1).Id(10).Name("btn_under").Matrix(at(200, 150))));
    w.Add(SwfTags::PlaceObject2(Place(2).Id(10).Name("hitzone").Matrix(at(200, 150))));
    w.Add(SwfTags::PlaceObject2(Place(3).Id(10).Name("btn_ok").Matrix(at(0, 0))));
    w.Add(SwfTags::PlaceObject2(Place(4).Id(10).Name("press").Matrix(at(200, 0)).Ratio(300)));
    w.Add(SwfTags::PlaceObject2(Place(5).Id(10).Name("plain").Matrix(at(0, 150))));
    w.Add(SwfTags::PlaceObject2(Place(6).Id(10).Name("btn_hidden").Matrix(at(0, 300))));
    w.Add(SwfTags::PlaceObject2(Place(7).Id(12).Name("holder").Matrix(SwfMatrix::Scale(2.0f, 2.0f, 300 * k_px, 300 * k_px))));
    return w.ShowFrame().End().Build();
}

void native_noop(const fn_call&) {}

struct menu {
    menu() : f(menu_movie())
    {
        clip = f.clip();
        if (!clip)
            return;
        clip->advance(0.01f);
        child("press")->set_member("onPress", as_value(native_noop));
        child("btn_hidden")->set_visible(false);
    }
    character* child(const char* name) const { return clip->get_display_list().get_character_by_name(vx_string(name)); }
    swfrt_test::recording_handler_scope scope;
    hook_scope hook;
    swfrt_test::movie_fixture f;
    sprite_instance* clip = nullptr;
};

TEST(Picking, NamedPointsOfAMenu)
{
    menu m;
    ASSERT_NE(m.clip, nullptr);
    ASSERT_NE(m.child("press"), nullptr);
    struct row {
        int x, y;          // movie pixels
        const char* clip;  // the clip answered, "" for null, "shape of" a clip for its shape
        const char* shape_of;
    } rows[] = {
        {50, 50, "btn_ok", nullptr},      // through the menu hook
        {250, 50, "press", nullptr},      // a clip with onPress answers for its child
        {50, 200, "", nullptr},           // a shape in a clip without mouse handling, nothing below
        {250, 200, nullptr, "hitzone"},   // the hit area stops the search: never btn_under
        {50, 350, "", nullptr},           // hidden
        {150, 120, "", nullptr},          // nothing at all
    };
    for (const row& r : rows) {
        character* got = m.clip->get_topmost_mouse_entity(static_cast<float>(r.x * k_px), static_cast<float>(r.y * k_px));
        if (r.shape_of) {
            ASSERT_NE(got, nullptr) << r.x << "," << r.y;
            EXPECT_EQ(got->get_parent(), m.child(r.shape_of)) << r.x << "," << r.y;
        } else if (*r.clip == 0) {
            EXPECT_EQ(got, nullptr) << r.x << "," << r.y;
        } else {
            EXPECT_EQ(got, m.child(r.clip)) << r.x << "," << r.y;
        }
    }
    // A disabled button no longer answers, and neither does its shape.
    m.child("btn_ok")->set_member("enabled", as_value(false));
    EXPECT_EQ(m.clip->get_topmost_mouse_entity(50 * k_px, 50 * k_px), nullptr);
}

TEST(Picking, HitTestsAndBounds)
{
    menu m;
    ASSERT_NE(m.clip, nullptr);
    sprite_instance* ok = static_cast<sprite_instance*>(m.child("btn_ok"));
    sprite_instance* press = static_cast<sprite_instance*>(m.child("press"));
    rect b;
    press->get_bound(&b);
    EXPECT_EQ(b.m_x_min, 200 * k_px);
    EXPECT_EQ(b.m_x_max, 300 * k_px);
    EXPECT_TRUE(ok->hit_test(50 * k_px, 50 * k_px, true));
    EXPECT_FALSE(ok->hit_test(150 * k_px, 50 * k_px, true));
    EXPECT_TRUE(ok->hit_test(100 * k_px, 100 * k_px, false));  // edges included
    sprite_instance* holder = static_cast<sprite_instance*>(m.child("holder"));
    holder->get_bound(&b);
    EXPECT_GT(b.m_x_min, b.m_x_max);  // empty
    EXPECT_FALSE(holder->hit_test(300 * k_px, 300 * k_px, true));
    EXPECT_FALSE(ok->hit_test(press));
    EXPECT_TRUE(static_cast<sprite_instance*>(m.child("btn_under"))->hit_test(m.child("hitzone")));
    // Touching along one edge.
    m.child("plain")->set_member("_x", as_value(100));
    EXPECT_TRUE(static_cast<sprite_instance*>(m.child("plain"))->hit_test(m.child("btn_under")));
    EXPECT_FALSE(ok->hit_test(m.child("plain")));
}

TEST(Children, AttachKeepsThePlacementOfTheAttachingClip)
{
    menu m;
    ASSERT_NE(m.clip, nullptr);
    sprite_instance* holder = static_cast<sprite_instance*>(m.child("holder"));
    sprite_instance* c = holder->attach_movie(vx_string("child"), vx_string("c"), 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->get_id(), -1);
    EXPECT_EQ(holder->attach_movie(vx_string("nothing"), vx_string("d"), 2), nullptr);
    // The 10-pixel square is 40 pixels wide on the stage (x2 twice).
    const matrix& world = c->get_world_matrix();
    point a = world.transform(point(0, 0));
    point z = world.transform(point(10 * k_px, 0));
    EXPECT_FLOAT_EQ((z.m_x - a.m_x) / k_px, 40.0f);
    // A clone of the attached clip plays the same sprite.
    sprite_instance* copy = c->clone_display_object(vx_string("c2"), 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_sprite_definition(), c->get_sprite_definition());
    EXPECT_EQ(copy->get_id(), 0);
    copy->advance(0.01f);
    EXPECT_EQ(copy->get_display_list().size(), 1);
}

TEST(Children, CloneCopiesTransformsMembersAndRatio)
{
    menu m;
    ASSERT_NE(m.clip, nullptr);
    sprite_instance* press = static_cast<sprite_instance*>(m.child("press"));
    press->set_member("score", as_value(7));
    sprite_instance* copy = press->clone_display_object(vx_string("press2"), 20);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_id(), 0);
    EXPECT_EQ(copy->get_name(), "press2");
    EXPECT_EQ(copy->get_parent(), m.clip);
    EXPECT_EQ(m.child("press2"), copy);
    EXPECT_EQ(copy->get_matrix().m_[0][2], press->get_matrix().m_[0][2]);
    EXPECT_FLOAT_EQ(copy->get_ratio(), press->get_ratio());
    as_value score;
    ASSERT_TRUE(copy->get_member("score", &score));
    EXPECT_EQ(score.to_number(), 7);
    EXPECT_TRUE(copy->get_handles_mouse());
    // The root clip cannot be cloned.
    EXPECT_EQ(m.clip->clone_display_object(vx_string("x"), 1), nullptr);
    EXPECT_TRUE(m.f.host.LogContains("can't clone _root\n"));
}

TEST(Children, EmptyClipsCanvasAndReplacement)
{
    menu m;
    ASSERT_NE(m.clip, nullptr);
    character* empty = m.clip->add_empty_movieclip("blank", 40);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->get_id(), 0);
    EXPECT_EQ(m.child("blank"), empty);
    sprite_instance* press = static_cast<sprite_instance*>(m.child("press"));
    const int children = press->get_display_list().size();
    ASSERT_NE(press->get_canvas(), nullptr);
    EXPECT_EQ(press->get_display_list().size(), children + 1);
    EXPECT_EQ(press->get_canvas(), press->get_canvas());
    // A definition in a clip's place keeps depth, name and placement.
    character_def* square = static_cast<movie_def_impl*>(m.f.movie_root->get_movie_definition())->get_character_def(1);
    ASSERT_NE(square, nullptr);
    character* replaced = static_cast<sprite_instance*>(m.child("plain"))->replace_me(square);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(m.child("plain"), replaced);
    EXPECT_EQ(replaced->get_matrix().m_[1][2], 150 * k_px);
    EXPECT_EQ(m.clip->replace_me(square), nullptr);
    EXPECT_TRUE(m.f.host.LogContains("character can't replace _root\n"));
}

} // namespace
