#include <gtest/gtest.h>

#include "avm1_fixture.h"
#include "swf/as_value.h"
#include "swf/display_list.h"
#include "swf/player.h"
#include "swf/root.h"
#include "swf/sprite_instance.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {
namespace {

using swfrt::as_value;
using swfrt::character;
using swfrt::player;
using swfrt::root;
using swfrt::smart_ptr;

// A clip (depth 1, with a load handler that traces), a shape (depth 2) and
// a text field (depth 3) placed on the root's first frame.
SwfBytes placing_movie()
{
    CSwfMovieWriter writer;
    writer.Version(6);
    writer.Add(SwfTags::DefineSprite(3, 1, {SwfTags::ShowFrame(), SwfTags::End()}));
    writer.Add(SwfTags::DefineShapeRect(2, 4, 0, 200, 0, 200, {255, 0, 0, 255}));
    writer.Add(SwfTags::DefineEditText(5, 2000, 400, "", "text"));
    SwfTags::ClipEvent load;
    load.flags = 1u << 0;
    load.actions = Avm1("push_data \"load\"\ntrace");
    SwfTags::Place clip(1);
    clip.Id(3).Name("c");
    clip.clipActions = SwfTags::ClipActions(6, {load});
    writer.Add(SwfTags::PlaceObject2(clip));
    writer.Add(SwfTags::PlaceObject2(SwfTags::Place(2).Id(4)));
    writer.Add(SwfTags::PlaceObject2(SwfTags::Place(3).Id(5).Name("t")));
    return writer.ShowFrame().End().Build();
}

character* at_depth(const root& r, int depth)
{
    auto* clip = static_cast<swfrt::sprite_instance*>(r.get_root_movie());
    return clip ? clip->get_display_list().get_character_at_depth(depth) : nullptr;
}

// A movie read by one player and played by another: everything the play
// makes belongs to the playing player, and the reading player is left as
// the reading made it.
TEST(SharedDefinition, InstancesBelongToThePlayingPlayer)
{
    movie_fixture f;
    swfrt::movie_def_impl* def = f.load(placing_movie());
    ASSERT_NE(def, nullptr);
    const int reader_heap = f.owner->get_heap_size();
    smart_ptr<player> other(new (swf::MEMHINT_DEFAULT) player());
    {
        smart_ptr<root> r = def->create_instance_for(other.get_ptr());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->get_player(), other.get_ptr());
        ASSERT_NE(r->get_root_movie(), nullptr);
        EXPECT_EQ(r->get_root_movie()->get_player(), other.get_ptr());
        for (int depth : {1, 2, 3}) {
            character* ch = at_depth(*r, depth);
            ASSERT_NE(ch, nullptr) << depth;
            EXPECT_EQ(ch->get_player(), other.get_ptr()) << depth;
        }
        // The clip's handler is a function of the playing player too, and
        // still runs.
        as_value handler;
        ASSERT_TRUE(at_depth(*r, 1)->get_member("onLoad", &handler));
        ASSERT_NE(handler.to_object(), nullptr);
        EXPECT_EQ(handler.to_object()->get_player(), other.get_ptr());
        f.host.ClearLog();
        at_depth(*r, 1)->advance(0.0f);
        EXPECT_EQ(traces(f.host), std::vector<std::string>{"load\n"});
    }
    other->set_as_garbage();
    other->clear_garbage();
    EXPECT_EQ(f.owner->get_heap_size(), reader_heap);
    EXPECT_EQ(f.owner->get_character_count(), 0);
}

// Played by the player that read it, the movie's clip keeps the handler the
// reading made: two clips of one tag share it, as before.
TEST(SharedDefinition, TheReadingPlayerKeepsTheReadHandlers)
{
    movie_fixture f;
    swfrt::movie_def_impl* def = f.load(placing_movie());
    ASSERT_NE(def, nullptr);
    smart_ptr<root> first = def->create_instance();
    smart_ptr<root> second = def->create_instance_for(f.owner.get_ptr());
    as_value a, b;
    ASSERT_TRUE(at_depth(*first, 1)->get_member("onLoad", &a));
    ASSERT_TRUE(at_depth(*second, 1)->get_member("onLoad", &b));
    EXPECT_EQ(a.to_object(), b.to_object());
    EXPECT_EQ(at_depth(*first, 1)->get_player(), f.owner.get_ptr());
}

} // namespace
} // namespace swfrt_test
