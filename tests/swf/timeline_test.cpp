/*
 * Builds small movies in memory with CSwfMovieWriter, loads them through movie_fixture and checks
 * the display list and tag playlists as the timeline is played, looped or jumped. Playing forward
 * is the yardstick for gotos: dump() turns a display list into text, and a jump must give the same
 * text as playing up to that frame. Where the order of calls matters, recording_tag stands in for
 * real tags and writes its calls to a log. The remaining tests load movies with unknown
 * characters, a self-nesting sprite, clip actions and a filter list, and mostly check the host's
 * log.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "recording_handler_scope.h"
#include "swf/execute_tag.h"
#include "swf/place_object_2.h"
#include "swf/sprite_definition.h"
#include "swf/sprite_instance.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {
namespace {

using SwfTags::Place;
using swfrt::sprite_instance;

TEST(Timeline, DepthIdsOfPlaceTags)
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::Lossless32(20, 7, 1, 1, {{0, 0, 0, 255}}));
    writer.Add(SwfTags::PlaceObject(7, 3, SwfMatrix()));
    writer.Add(SwfTags::PlaceObject2(Place(4).Id(7)));
    writer.Add(SwfTags::PlaceObject2(Place(4).Move().Matrix(SwfMatrix::Translation(20, 0))));
    writer.Add(SwfTags::PlaceObject3(Place(5).Id(7).Move().Blend(3)));
    writer.ShowFrame().End();
    recording_handler_scope render;
    movie_fixture f;
    swfrt::movie_def_impl* def = f.load(writer.Build());
    ASSERT_NE(def, nullptr);
    const auto& tags = def->get_playlist(0);
    ASSERT_EQ(tags.size(), 4);
    // The id packs the depth above 16 bits and the character id below: 3 * 65536 + 7. The
    // PlaceObject2 and PlaceObject3 tags below have 65535 in the low half instead, although they
    // name character 7 too.
    EXPECT_EQ(tags[0]->get_depth_id_of_replace_or_add_tag(), 196615);
    EXPECT_EQ(tags[1]->get_depth_id_of_replace_or_add_tag(), 4 * 65536 + 65535);
    // A pure move neither adds nor replaces a character, so it has no id and gives -1. A search
    // for the tag that filled a depth can thus pass over it.
    EXPECT_EQ(tags[2]->get_depth_id_of_replace_or_add_tag(), -1);
    EXPECT_EQ(tags[3]->get_depth_id_of_replace_or_add_tag(), 5 * 65536 + 65535);
    auto* place = static_cast<swfrt::place_object_2*>(tags[0]);
    EXPECT_EQ(place->get_place_type(), swfrt::place_object_2::PLACE);
    EXPECT_NE(place->get_cxform(), nullptr);  // PlaceObject always carries one
    EXPECT_EQ(static_cast<swfrt::place_object_2*>(tags[2])->get_place_type(), swfrt::place_object_2::MOVE);
    // Id together with Move makes a REPLACE, while Move alone makes a MOVE. This tag has no
    // matrix, which must read as null and not as an identity matrix.
    auto* replace = static_cast<swfrt::place_object_2*>(tags[3]);
    EXPECT_EQ(replace->get_place_type(), swfrt::place_object_2::REPLACE);
    ASSERT_NE(replace->get_effect(), nullptr);
    EXPECT_EQ(replace->get_effect()->m_blend_mode, 3);
    EXPECT_EQ(replace->get_matrix(), nullptr);
    // Only the parts a tag has take room.
    EXPECT_LT(static_cast<swfrt::place_object_2*>(tags[1])->get_record_size(), place->get_record_size());
}

// Six frames that place, move, replace and remove characters (0..5).
SwfBytes six_frames()
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::DefineSprite(1, 1, {SwfTags::ShowFrame(), SwfTags::End()}));
    writer.Add(SwfTags::DefineSprite(2, 3, {SwfTags::ShowFrame(), SwfTags::ShowFrame(), SwfTags::End()}));
    auto at = [](int x, int y) { return SwfMatrix::Translation(x, y); };
    // Frame 0 fills depths 1, 2 and 4. Depth 3 stays free for frame 2 and depth 5 for frame 5, so
    // that jumps have to add and drop characters in the middle and at the end of the list.
    writer.Add(SwfTags::PlaceObject2(Place(1).Id(1).Name("a").Matrix(at(0, 0))));
    writer.Add(SwfTags::PlaceObject2(Place(2).Id(2).Name("b").Matrix(at(100, 0))));
    writer.Add(SwfTags::PlaceObject2(Place(4).Id(1).Name("c").Matrix(at(0, 200))));
    writer.ShowFrame();
    writer.Add(SwfTags::PlaceObject2(Place(1).Move().Matrix(at(20, 0))));
    writer.ShowFrame();
    writer.Add(SwfTags::PlaceObject2(Place(3).Id(2).Name("d").Matrix(at(0, 100))));
    // Going back over this frame has to bring "c" back at depth 4, with the matrix it had, and
    // take "d" away again.
    writer.Add(SwfTags::RemoveObject2(4));
    writer.ShowFrame();
    writer.Add(SwfTags::PlaceObject2(Place(1).Move().Matrix(at(40, 0))));
    writer.Add(SwfTags::PlaceObject2(Place(3).Move().Matrix(at(20, 100))));
    writer.ShowFrame();
    // Id and Move at an occupied depth swap character 2 for character 1 at depth 2. A backward
    // goto across frame 4 must find the tag of frame 0 to restore the former character.
    writer.Add(SwfTags::PlaceObject2(Place(2).Id(1).Move().Matrix(at(150, 0))));
    writer.ShowFrame();
    writer.Add(SwfTags::PlaceObject2(Place(1).Move().Matrix(at(60, 0))));
    writer.Add(SwfTags::PlaceObject2(Place(5).Id(2).Name("e").Matrix(at(0, 300))));
    writer.ShowFrame();
    return writer.End().Build();
}

// Writes one entry per character in list order: depth, id, name and the six matrix numbers. Two
// clips with equal text agree in all of these, which is how the goto test compares a jump with
// plain playing.
std::string dump(sprite_instance* clip)
{
    std::string out;
    const swfrt::display_list& list = clip->get_display_list();
    for (int i = 0; i < list.size(); ++i) {
        const swfrt::character* ch = list.get_character(i);
        const swfrt::matrix& m = ch->get_matrix();
        char line[160];
        // snprintf cuts an entry that is too long for the line; the one-letter names used here
        // stay well below that.
        std::snprintf(line, sizeof line, "%d:%d:%s:[%g %g %g %g %g %g] ", ch->get_depth(), ch->get_id(),
                      ch->get_name().c_str(), m.m_[0][0], m.m_[0][1], m.m_[0][2], m.m_[1][0], m.m_[1][1], m.m_[1][2]);
        out += line;
    }
    return out;
}

TEST(Timeline, EveryGotoMatchesPlayingForward)
{
    recording_handler_scope render;
    const SwfBytes file = six_frames();
    std::string forward[6];
    {
        movie_fixture f(file);
        sprite_instance* clip = f.clip();
        clip->advance(0.1f);  // the first advance stays on frame 0
        // The state is dumped before the advance, so forward[n] belongs to frame n. The sixth
        // advance leaves frame 5 and wraps to frame 0, which the checks after the loop rely on.
        for (int frame = 0; frame < 6; ++frame) {
            ASSERT_EQ(clip->get_current_frame(), frame);
            forward[frame] = dump(clip);
            clip->advance(0.1f);
        }
        // Looping back keeps the depths frame 0 places and drops the others.
        EXPECT_EQ(clip->get_current_frame(), 0);
        // Frame 5 ends with depths 1, 2, 3 and 5; after the loop the list must hold 1, 2 and 4
        // again.
        EXPECT_EQ(clip->get_display_list().size(), 3);
        EXPECT_EQ(clip->get_display_list().get_character_at_depth(5), nullptr);
    }
    // Neighbouring frames must differ, or a goto that landed one frame off could still match
    // below.
    for (int frame = 1; frame < 6; ++frame)
        EXPECT_NE(forward[frame - 1], forward[frame]) << frame;
    EXPECT_NE(forward[0].find("4:1:c:"), std::string::npos);
    // Runs all 36 pairs, forward, backward and onto the same frame. A new fixture for each pair
    // keeps the state of one jump out of the next.
    for (int from = 0; from < 6; ++from) {
        for (int to = 0; to < 6; ++to) {
            movie_fixture f(file);
            sprite_instance* clip = f.clip();
            clip->goto_frame(from);
            clip->goto_frame(to);
            EXPECT_EQ(clip->get_current_frame(), to);
            // A goto by number leaves the clip stopped, wherever it came from.
            EXPECT_EQ(clip->get_play_state(), swfrt::character::STOP);
            EXPECT_EQ(dump(clip), forward[to]) << from << " -> " << to;
        }
    }
}

// A tag that records which way it ran.
struct recording_tag : swfrt::execute_tag {
    recording_tag(std::vector<std::string>* log, int frame) : m_log(log), m_frame(frame) {}
    void execute(swfrt::character*) override { m_log->push_back("run " + std::to_string(m_frame)); }
    void execute_state(swfrt::character*) override { m_log->push_back("state " + std::to_string(m_frame)); }
    void execute_state_reverse(swfrt::character*, int frame) override
    {
        m_log->push_back("reverse " + std::to_string(m_frame) + "/" + std::to_string(frame));
    }
    // Borrowed, not owned: the log has to outlive the definition that holds the tag, so the tests
    // declare it first.
    std::vector<std::string>* m_log;
    int m_frame;
};

TEST(Timeline, GotosUndoAndRebuildFrameByFrame)
{
    movie_fixture f;
    std::vector<std::string> log;
    swfrt::smart_ptr<swfrt::sprite_definition> def(
        new (swf::MEMHINT_DEFAULT) swfrt::sprite_definition(f.owner, f.load(empty_movie())));
    // The frame count is set before tags are added. In the loop, show_frame closes the current
    // frame, so the next tag lands in the playlist of the next one.
    def->set_frame_count(6);
    for (int frame = 0; frame < 6; ++frame) {
        def->add_execute_tag(new (swf::MEMHINT_DEFAULT) recording_tag(&log, frame));
        def->show_frame();
    }
    swfrt::smart_ptr<sprite_instance> clip(
        new (swf::MEMHINT_DEFAULT) sprite_instance(f.owner, def, nullptr, nullptr, 0));
    // Frames strictly between start and target run for their state alone, and the target runs in
    // full. Frame 0 is missing from the log because the clip already stands on it.
    clip->goto_frame(5);
    EXPECT_EQ(log, (std::vector<std::string>{"state 1", "state 2", "state 3", "state 4", "run 5"}));
    log.clear();
    // Going back undoes frames from the current one down to the one after the target, 5, 4, 3, and
    // then runs frame 2 in full.
    clip->goto_frame(2);
    EXPECT_EQ(log, (std::vector<std::string>{"reverse 5/5", "reverse 4/4", "reverse 3/3", "run 2"}));
    log.clear();
    clip->goto_frame(5);
    EXPECT_EQ(log, (std::vector<std::string>{"state 3", "state 4", "run 5"}));
    // -1 and 6 lie outside 0..5, and 5 is the current frame. None of them may run a tag or move
    // the clip, yet each still stops it; setting PLAY first makes that visible.
    for (int target : {-1, 6, 5}) {
        log.clear();
        clip->set_play_state(swfrt::character::PLAY);
        clip->goto_frame(target);
        EXPECT_TRUE(log.empty()) << target;
        EXPECT_EQ(clip->get_current_frame(), 5);
        EXPECT_EQ(clip->get_play_state(), swfrt::character::STOP);
    }
    // A frame given as a string counts from one, so "1" is frame 0, unlike the integer form.
    clip->goto_frame(swfrt::vx_string("1"));
    EXPECT_EQ(clip->get_current_frame(), 0);
}

TEST(Timeline, OneFrameTimelineRunsItsTagsOnce)
{
    movie_fixture f;
    std::vector<std::string> log;
    swfrt::smart_ptr<swfrt::sprite_definition> def(
        new (swf::MEMHINT_DEFAULT) swfrt::sprite_definition(f.owner, f.load(empty_movie())));
    def->set_frame_count(1);
    def->add_execute_tag(new (swf::MEMHINT_DEFAULT) recording_tag(&log, 0));
    swfrt::smart_ptr<sprite_instance> clip(
        new (swf::MEMHINT_DEFAULT) sprite_instance(f.owner, def, nullptr, nullptr, 0));
    // The tags are run once by hand. The five advances that follow wrap within a single frame and
    // must not run them again.
    clip->execute_frame_tags(0, false);
    for (int i = 0; i < 5; ++i)
        clip->advance(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"run 0"}));
}

TEST(Timeline, UnknownCharactersAndReversalsWithoutAnEarlierTag)
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::PlaceObject2(Place(1).Id(55)));
    writer.Add(SwfTags::PlaceObject2(Place(2).Id(56).Move()));
    writer.ShowFrame();
    writer.Add(SwfTags::RemoveObject2(3));
    writer.ShowFrame().End();
    movie_fixture f(writer.Build());
    // Both messages are there before any goto, so loading the fixture has already run frame 0. Id
    // alone takes the add path, Id with Move the replace path; neither 55 nor 56 is defined.
    EXPECT_TRUE(f.host.LogContains("sprite::add_display_object(): unknown cid = 55\n"));
    EXPECT_TRUE(f.host.LogContains("sprite::replace_display_object(): unknown cid = 56\n"));
    f.clip()->goto_frame(1);
    // Stepping back over frame 1 must undo the removal at depth 3, but no earlier tag ever filled
    // that depth. The numbers in the message are that frame and depth.
    f.clip()->goto_frame(0);
    EXPECT_TRUE(f.host.LogContains("reverse REMOVE can't find previous replace or add tag(1, 3)\n"));
}

TEST(Timeline, SelfPlacingSpriteStopsNesting)
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::DefineSprite(4, 1, {SwfTags::PlaceObject2(Place(1).Id(4)), SwfTags::ShowFrame(), SwfTags::End()}));
    writer.Add(SwfTags::PlaceObject2(Place(1).Id(4)));
    writer.ShowFrame().End();
    movie_fixture f(writer.Build());
    ASSERT_TRUE(f.movie_root);
    // Sprite 4 places itself, so nesting would go on without end. The limit is reported once, not
    // once per level, and the movie still loads.
    EXPECT_EQ(f.host.LogCount("the display tree is too large"), 1);
    EXPECT_EQ(f.owner->get_character_count(), 65);  // the root clip and 64 nested copies
}

} // namespace
} // namespace swfrt_test

namespace swfrt_test {
namespace {

TEST(Timeline, ClipActionsAreReadAndFiltersSkipped)
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::DefineSprite(1, 1, {SwfTags::ShowFrame(), SwfTags::End()}));
    using SwfTags::Place;
    Place with_actions(1);
    with_actions.Id(1).Name("acting");
    with_actions.clipActions = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    writer.Add(SwfTags::PlaceObject2(with_actions));
    Place with_filters(2);
    with_filters.Id(1).Name("filtered").Blend(3);
    with_filters.filterList = {1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1};
    writer.Add(SwfTags::PlaceObject3(with_filters));
    writer.ShowFrame().End();
    movie_fixture f(writer.Build());
    EXPECT_TRUE(f.host.LogContains("place_object_2: filter list not read; the rest of the tag is skipped\n"));
    // The characters are placed all the same.
    swfrt::as_value v;
    // A placed character is found as a member of its parent under its instance name. The onLoad
    // function on it shows that the clip actions were read and turned into a handler.
    ASSERT_TRUE(f.clip()->get_member("acting", &v) && v.to_object());
    swfrt::as_value handler;
    EXPECT_TRUE(v.to_object()->get_member("onLoad", &handler) && handler.is_function());
    EXPECT_TRUE(f.clip()->get_member("filtered", &v) && v.to_object());
}

} // namespace
} // namespace swfrt_test
