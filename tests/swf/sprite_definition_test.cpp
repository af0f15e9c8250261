/*
 * Loads movies built in memory and checks how a sprite's own timeline is read: frame count, tags
 * per frame, labels and the tags it refuses. A movie goes from the writer through
 * movie_fixture::load to its definition, where sprite_of picks out the sprite by id. Two further
 * cases have no parent movie, one from the start and one because the fixture ends while the sprite
 * is still held.
 */
#include <gtest/gtest.h>

#include "swf/execute_tag.h"
#include "swf/movie_def_impl.h"
#include "swf/sprite_definition.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {
namespace {

using swfrt::sprite_definition;

// Checks is() before the static_cast, so a null movie, an unknown id or a character of another
// kind gives null.
sprite_definition* sprite_of(swfrt::movie_def_impl* def, int id)
{
    swfrt::character_def* ch = def ? def->get_character_def(id) : nullptr;
    return ch && ch->is(swfrt::AS_SPRITE_DEFINITION) ? static_cast<sprite_definition*>(ch) : nullptr;
}

TEST(SpriteDefinition, FramesLabelsAndRefusedTags)
{
    const SwfBytes inner = SwfTags::DefineSprite(9, 1, {SwfTags::End()});
    CSwfMovieWriter writer;
    writer.Rate(24.0f);
    // Frame 0 has a label and a colour, frame 1 a shape, a nested sprite and an unknown tag, frame
    // 2 a label and a colour. Labels take no playlist entry and frame 1's tags are refused, hence
    // the sizes 1, 0 and 1 below.
    writer.Add(SwfTags::DefineSprite(
        4, 3,
        {SwfTags::FrameLabel("go"), SwfTags::SetBackgroundColor(1, 1, 1), SwfTags::ShowFrame(),
         SwfTags::DefineShapeRect(2, 8, 0, 20, 0, 20, {255, 0, 0, 255}), inner, SwfTag(3, {}), SwfTags::ShowFrame(),
         SwfTags::FrameLabel("GO"), SwfTags::SetBackgroundColor(2, 2, 2), SwfTags::ShowFrame(), SwfTags::End()}));
    writer.Add(SwfTags::DefineSprite(5, 0, {SwfTags::End()}));
    writer.ShowFrame().End();
    movie_fixture f;
    swfrt::movie_def_impl* def = f.load(writer.Build());
    sprite_definition* sprite = sprite_of(def, 4);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->get_frame_count(), 3);
    EXPECT_EQ(sprite->get_loading_frame(), 3);
    EXPECT_EQ(sprite->get_playlist(0).size(), 1);
    EXPECT_EQ(sprite->get_playlist(1).size(), 0);
    EXPECT_EQ(sprite->get_playlist(2).size(), 1);
    // The shape and the nested sprite.
    EXPECT_EQ(f.host.LogCount("add_character tag appears in sprite tags!\n"), 2);
    EXPECT_EQ(f.host.LogCount("*** no tag loader for type 3\n"), 1);
    // The refused characters must not reach the movie's dictionary either.
    EXPECT_EQ(def->get_character_def(8), nullptr);
    EXPECT_EQ(def->get_character_def(9), nullptr);
    int frame = -1;
    EXPECT_TRUE(sprite->get_labeled_frame("go", &frame));
    // Labels match in any letter case, so "GO" on frame 2 has replaced "go" on frame 0.
    EXPECT_EQ(frame, 2);
    EXPECT_EQ(f.host.LogCount("add_frame_name(2, 'GO') -- frame name already assigned to frame 0; overriding\n"), 1);
    EXPECT_FLOAT_EQ(sprite->get_frame_rate(), 24.0f);
    EXPECT_EQ(sprite->get_version(), def->get_version());
    // A frame count of 0 is one frame.
    ASSERT_NE(sprite_of(def, 5), nullptr);
    EXPECT_EQ(sprite_of(def, 5)->get_frame_count(), 1);
    EXPECT_TRUE(sprite->is(10) && sprite->is(8) && sprite->is(9));
    EXPECT_FALSE(sprite->is(7));
}

TEST(SpriteDefinition, ParentlessDefinitionAnswersNothing)
{
    movie_fixture f;
    swfrt::smart_ptr<sprite_definition> empty(new (swf::MEMHINT_DEFAULT) sprite_definition(f.owner, nullptr));
    EXPECT_EQ(empty->get_frame_count(), 1);
    EXPECT_EQ(empty->get_loading_frame(), 1);
    ASSERT_EQ(empty->get_playlist(0).size(), 1);
    EXPECT_FALSE(empty->get_playlist(0)[0]->is_place_tag());
    EXPECT_FLOAT_EQ(empty->get_frame_rate(), 0.0f);
    EXPECT_EQ(empty->get_version(), 0);
    EXPECT_EQ(empty->get_character_def(1), nullptr);
    EXPECT_EQ(empty->get_exported_resource("x"), nullptr);
    EXPECT_EQ(empty->get_font(1), nullptr);
    EXPECT_EQ(empty->get_bitmap_character(1), nullptr);
    EXPECT_EQ(empty->get_sound_sample(1), nullptr);
    EXPECT_EQ(empty->get_init_actions(0), nullptr);
    EXPECT_FALSE(empty->create_instance());
}

TEST(SpriteDefinition, OutlivesItsMovieSafely)
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::DefineSprite(4, 1, {SwfTags::End()})).ShowFrame().End();
    // Declared outside the block so that it outlives the fixture, whose end releases the player.
    swfrt::smart_ptr<sprite_definition> held;
    {
        movie_fixture f;
        held = sprite_of(f.load(writer.Build()), 4);
        ASSERT_TRUE(held);
    }
    // Holding a sprite does not keep its movie alive: the parent reads as null and lookups by id
    // find nothing.
    EXPECT_EQ(held->get_parent(), nullptr);
    EXPECT_EQ(held->get_character_def(1), nullptr);
}

} // namespace
} // namespace swfrt_test
