/*
 * Covers sound tags read while no sound handler is available, and the global hook that registers
 * one. The movie must still load, with no sample, playlist entry or stream state left behind and
 * nothing logged.
 */
#include <gtest/gtest.h>

#include "swf/sound.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {
namespace {

// Overrides nothing that reports an open state, so the base class's answer decides what the hook
// returns.
struct closed_handler : swfrt::sound_handler {
    int create_sound(void*, int, int, format_type, int, bool) override { return 1; }
    void load_sound(const char*) override {}
    void append_sound(int, void*, int) override {}
    void play_sound(int, int) override {}
    void set_volume(int, int) override {}
    void stop_sound(int) override {}
    void stop_all_sounds() override {}
    void delete_sound(int) override {}
};

TEST(SoundTags, ReadAndDroppedWithoutAHandler)
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::DefineSound(4, 3, 2, true, false, 2, {1, 2, 3, 4}));
    writer.Add(SwfTags::StartSound(4));
    writer.Add(SwfTags::SoundStreamHead(2, 3, true, true, 576));
    writer.Add(SwfTags::SoundStreamBlock({0, 0, 0, 0, 9, 9}));
    writer.Add(SwfTags::SoundStreamHead(0, 1, false, false, 100, true));
    // The sound tags come before this first ShowFrame, so the start tag would land in playlist 0.
    writer.ShowFrame().End();
    movie_fixture f;
    swfrt::movie_def_impl* def = f.load(writer.Build());
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->get_sound_sample(4), nullptr);
    EXPECT_EQ(def->get_playlist(0).size(), 0);
    EXPECT_EQ(def->m_stream_sound_id, -1);
    EXPECT_EQ(def->m_stream_sound_start_frame, -1);
    EXPECT_TRUE(f.host.m_vLog.empty());
}

TEST(SoundTags, RatesAndHandlerHook)
{
    EXPECT_EQ(swfrt::get_sample_rate(0), 5512);
    EXPECT_EQ(swfrt::get_sample_rate(3), 44100);
    EXPECT_EQ(swfrt::get_sound_handler(), nullptr);
    closed_handler closed;
    swfrt::set_sound_handler(&closed);
    EXPECT_EQ(swfrt::get_sound_handler(), nullptr);  // not open
    // The hook is global and the handler lives on this stack, so a leftover registration would
    // dangle in later tests.
    swfrt::set_sound_handler(nullptr);
}

} // namespace
} // namespace swfrt_test
