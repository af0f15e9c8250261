/*
 * Exercises a player from the first file it opens to the last block of memory it gives back. A
 * movie_fixture usually supplies the host, the player and, when it is handed a movie, a root clip;
 * the tests then query the player, its global object or the clip. Several tests are about
 * lifetime, so inner scopes and declaration order decide what is destroyed first, and moving a
 * declaration can change what is proved. The last test reads process-wide memory counters, which
 * is why it clears shared tables before taking its baseline.
 */
#include <gtest/gtest.h>

#include "Utils/GameAlloc.h"
#include "recording_handler_scope.h"
#include "swf/player_context.h"
#include "swf/tag_loader_table.h"
#include "swf/swfrt_event_id.h"
#include "swf_movie_fixture.h"
#include "swfrt_object_test_support.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {
namespace {

TEST(Player, LibraryOpensAFileOnceInAnyLetterCase)
{
    movie_fixture f;
    f.host.AddFile("gui.swf", empty_movie());
    swfrt::movie_definition* first = f.owner->create_movie("gui.swf");
    ASSERT_NE(first, nullptr);
    // The same pointer comes back for the other spelling, so the library lookup ignores case. The
    // open counts below show that the second call never reached the file opener.
    EXPECT_EQ(f.owner->create_movie("GUI.SWF"), first);
    EXPECT_EQ(f.host.OpenCount("gui.swf"), 1);
    EXPECT_EQ(f.host.TotalOpens(), 1);
    EXPECT_EQ(f.owner->get_library_size(), 1);
}

TEST(Player, OpenerFailuresAreLogged)
{
    struct Row {
        CSwfTestHost::OpenerMode mode;
        const char* log;
    };
    const Row rows[] = {
        {CSwfTestHost::OpenerMode::None,
         "error: no file opener function; can't create movie.\tSee swfrt::register_file_opener_callback\n"},
        {CSwfTestHost::OpenerMode::NullStream, "failed to open 'x.swf'; can't create movie.\n"},
        {CSwfTestHost::OpenerMode::ErrorStream, "error: file opener can't open 'x.swf'\n"},
    };
    for (const Row& r : rows) {
        movie_fixture f;
        // This host is built after the fixture, which has a host of its own, and it is the later
        // one whose opener mode and log count here. Each row gets a fresh pair, so no message
        // carries over from the row before.
        CSwfTestHost host(r.mode);
        host.AddFile("x.swf", empty_movie());
        EXPECT_EQ(f.owner->create_movie("x.swf"), nullptr);
        EXPECT_TRUE(host.LogContains(r.log)) << r.log;
        // load_file meets the same failing opener and reports it as false, where create_movie
        // returned null.
        EXPECT_FALSE(f.owner->load_file("x.swf"));
    }
}

TEST(Player, BuiltInGlobals)
{
    movie_fixture f;
    swfrt::as_object* global = f.owner->get_global();
    swfrt::as_value v;
    ASSERT_TRUE(global->get_member("$version", &v));
    // The global object and the root clip answer differently for the same name: "swfrt" here,
    // "LINUX" on the clip in RootClipCarriesTheVersion.
    EXPECT_STREQ(v.to_string(), "swfrt");
    ASSERT_TRUE(global->get_member("Object", &v));
    EXPECT_TRUE(v.is_function());
    ASSERT_TRUE(global->get_member("trace", &v));
    EXPECT_TRUE(v.is_function());
    ASSERT_TRUE(global->get_member("Array", &v));
    EXPECT_TRUE(v.is_function());
    // These constructors must also carry AS_DONT_ENUM, a flag that is not checked for the names
    // above.
    for (const char* name : {"Sound", "TextField", "TextFormat", "MovieClipLoader", "Color", "NetStream",
                             "NetConnection"}) {
        ASSERT_TRUE(global->get_member(name, &v)) << name;
        EXPECT_TRUE(v.is_function()) << name;
        EXPECT_TRUE(v.get_flags() & swfrt::AS_DONT_ENUM) << name;
    }
    // These two are plain objects, so a value that could be called as a function would fail here.
    for (const char* name : {"flash", "Selection"}) {
        ASSERT_TRUE(global->get_member(name, &v)) << name;
        EXPECT_TRUE(v.to_object() && !v.is_function()) << name;
    }
    f.owner->set_workdir("menus/");
    // A null directory is ignored and leaves the earlier one in place.
    f.owner->set_workdir(nullptr);
    EXPECT_STREQ(f.owner->get_workdir(), "menus/");
}

TEST(Player, GlobalsFirstReadAfterThePlayerHasGoneAreEmpty)
{
    // Declared outside the block so that the global object outlives its player. Neither name is
    // read while the player lives, so the lookups below are the first ones and must fail cleanly
    // instead of reaching for the player.
    swfrt::smart_ptr<swfrt::as_object> global;
    {
        swfrt::smart_ptr<swfrt::player> owner(make<swfrt::player>());
        global = owner->get_global();
    }
    swfrt::as_value v;
    EXPECT_FALSE(global->get_member("Math", &v));
    EXPECT_FALSE(global->get_member("MovieClip", &v));
}

TEST(Player, RootClipCarriesTheVersion)
{
    movie_fixture f(empty_movie());
    ASSERT_NE(f.clip(), nullptr);
    swfrt::as_value v;
    ASSERT_TRUE(f.clip()->get_member("$version", &v));
    EXPECT_STREQ(v.to_string(), "LINUX");
    EXPECT_EQ(f.owner->get_root(), f.movie_root.get_ptr());
    EXPECT_EQ(f.owner->get_root_movie(), f.clip());
}

TEST(Player, CollectionFreesUnreachableObjectsAndKeepsTheStage)
{
    // Outlives the player: the objects it still holds count when it goes.
    int deaths = 0;
    movie_fixture f(empty_movie());
    as_object* loose = make<counted_object>(f.owner, &deaths);
    as_object* a = make<counted_object>(f.owner, &deaths);
    as_object* b = make<counted_object>(f.owner, &deaths);
    // The two objects refer to each other, so reference counts alone would never reach zero; only
    // a collection can free them.
    a->set_member("peer", as_value(b));
    b->set_member("peer", as_value(a));
    as_object* global_kept = make<counted_object>(f.owner, &deaths);
    f.owner->get_global()->set_member("kept", as_value(global_kept));
    as_object* stage_kept = make<counted_object>(f.owner, &deaths);
    stage_kept->set_member("label", as_value("on stage"));
    f.clip()->set_member("data", as_value(stage_kept));
    (void)loose;
    const int generation = f.owner->get_current_generation();
    f.movie_root->advance(0.016f, true);  // the first due frame collects
    EXPECT_EQ(f.owner->get_current_generation(), generation + 1);
    // The three are loose, a and b. The other two are reachable, one through the global object and
    // one through the root clip.
    EXPECT_EQ(deaths, 3);
    as_value v;
    ASSERT_TRUE(f.clip()->get_member("data", &v));
    ASSERT_EQ(v.to_object(), stage_kept);
    ASSERT_TRUE(stage_kept->get_member("label", &v));
    EXPECT_STREQ(v.to_string(), "on stage");
}

TEST(Player, HeldDefinitionPrintsLeakLines)
{
    // Outlives the fixture, so the definition is still referenced when the player is released.
    swfrt::smart_ptr<swfrt::movie_definition> held;
    std::string out;
    {
        movie_fixture f;
        f.host.AddFile("gui.swf", empty_movie());
        held = f.owner->create_movie("gui.swf");
        ASSERT_TRUE(held);
        // Capture has to start before the player is released, because the leak lines are printed
        // during that release.
        testing::internal::CaptureStdout();
        f.owner = nullptr;
        out = testing::internal::GetCapturedStdout();
    }
    EXPECT_NE(out.find("memory leaks is found out: on exit movie_definition_sub ref_count > 1\n"), std::string::npos);
    EXPECT_NE(out.find("ref_count = 2\n"), std::string::npos);
}

TEST(Player, ContextListsItsPlayers)
{
    swfrt::smart_ptr<swfrt::player_context> context(new (swf::MEMHINT_DEFAULT) swfrt::player_context());
    swfrt::smart_ptr<swfrt::player> first(new (swf::MEMHINT_DEFAULT) swfrt::player(context));
    swfrt::smart_ptr<swfrt::player> second(new (swf::MEMHINT_DEFAULT) swfrt::player(context));
    ASSERT_EQ(context->get_players().size(), 2);
    EXPECT_EQ(context->get_players()[0], first.get_ptr());
    // Releasing the only outside reference removes the player from the list, so the context does
    // not keep its players alive.
    first = nullptr;
    ASSERT_EQ(context->get_players().size(), 1);
    EXPECT_EQ(context->get_players()[0], second.get_ptr());
    context = nullptr;
    // Nor does a player keep its context alive: once the context has gone, the player reports null
    // instead of a stale pointer.
    EXPECT_EQ(second->get_context(), nullptr);
}

TEST(Player, ShutdownGivesBackEveryByte)
{
    // Tables other tests left behind.
    swfrt::clear_standard_fnames();
    swfrt::clears_tag_loaders();
    // The baseline is taken after the tables are emptied; otherwise, memory freed by the later
    // clearing could hide a leak of this run.
    const int bytes = GetSWFMemoryUsage();
    const int blocks = GetMemoryBlockCount();
    {
        // Declared first and so destroyed last: the recording handler stays installed until the
        // fixture and its movie have gone.
        recording_handler_scope render;
        CSwfMovieWriter writer;
        writer.Add(SwfTags::Lossless32(36, 1, 2, 2, std::vector<SwfTags::Rgba8>(4, {1, 2, 3, 4})));
        writer.Add(SwfTags::DefineSprite(3, 1, {SwfTags::ShowFrame(), SwfTags::End()}));
        // Sprite 2 has two frames and holds sprite 3, so the loop below keeps a nested clip
        // changing frames for 100 steps of 0.05, 5 seconds in all.
        writer.Add(SwfTags::DefineSprite(2, 2, {SwfTags::PlaceObject2(SwfTags::Place(1).Id(3).Name("pic")),
                                                 SwfTags::ShowFrame(), SwfTags::ShowFrame(), SwfTags::End()}));
        writer.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(2).Name("clip")));
        writer.ShowFrame().End();
        movie_fixture f(writer.Build());
        ASSERT_TRUE(f.movie_root);
        for (int i = 0; i < 100; ++i) {
            f.movie_root->advance(0.05f, true);
            f.movie_root->display();
        }
    }
    // The run fills the name table again, so it is emptied before the counters are compared with
    // the baseline.
    swfrt::clear_standard_fnames();
    EXPECT_EQ(GetSWFMemoryUsage(), bytes);
    EXPECT_EQ(GetMemoryBlockCount(), blocks);
}

} // namespace
} // namespace swfrt_test
