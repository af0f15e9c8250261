/*
 * Builds small SWF files in memory, loads them and checks the resulting movie definition: header
 * values, labels, exports, playlists, byte counts and logged messages. Many cases run both as
 * plain and as compressed files, because the two take different ways in but must give the same
 * movie. The rest feed damaged or odd input, such as a wrong signature, cut files, lying tag
 * lengths, early end tags and repeated ids, and check how much of the movie survives. The
 * fixture's host records log lines and file openings.
 */
#include <gtest/gtest.h>

#include "swf/movie_def_impl.h"
#include "swf/sprite_definition.h"
#include "swf/tag_loader_table.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {
namespace {

using swfrt::movie_def_impl;

// Three frames with a label, an exported sprite and tags without a loader.
CSwfMovieWriter sample_movie()
{
    CSwfMovieWriter movie;
    movie.Version(8).Size(480, 320).Rate(30.0f);
    movie.Add(SwfTags::SetBackgroundColor(10, 20, 30));
    // The sprite has its own two frames and its own end tag; neither may count towards the three
    // frames of the movie.
    movie.Add(SwfTags::DefineSprite(5, 2, {SwfTags::ShowFrame(), SwfTags::ShowFrame(), SwfTags::End()}));
    movie.Add(SwfTags::ExportAssets({{5, "clip"}}));
    movie.Add(SwfTags::FrameLabel("start"));
    movie.ShowFrame();
    movie.Add(SwfTag(3, {1, 2, 3}));
    movie.Add(SwfTag(89, {}));
    movie.ShowFrame();
    movie.Add(SwfTags::FrameLabel("end"));
    movie.ShowFrame();
    movie.End();
    return movie;
}

TEST(MovieLoading, PlainAndCompressedFilesLoadAlike)
{
    CSwfMovieWriter writer = sample_movie();
    const SwfBytes plain = writer.Build();
    const SwfBytes packed = writer.Compressed().Build();
    movie_fixture f;
    movie_def_impl* a = f.load(plain, "plain.swf");
    movie_def_impl* b = f.load(packed, "packed.swf");
    ASSERT_TRUE(a && b);
    const int length = static_cast<int>(plain.size());
    EXPECT_EQ(a->get_file_bytes(), length);
    // For a packed file both byte counts cover the inflated body alone, without the 8 header bytes
    // that stay uncompressed.
    EXPECT_EQ(b->get_file_bytes(), length - 8);
    EXPECT_EQ(a->get_loaded_bytes(), length);
    EXPECT_EQ(b->get_loaded_bytes(), length - 8);
    for (movie_def_impl* def : {a, b}) {
        EXPECT_EQ(def->get_version(), 8);
        EXPECT_EQ(def->get_frame_count(), 3);
        EXPECT_EQ(def->get_loading_frame(), 3);
        EXPECT_FLOAT_EQ(def->get_frame_rate(), 30.0f);
        EXPECT_FLOAT_EQ(def->get_width_pixels(), 480.0f);
        int frame = -1;
        // Labels and export names are found whatever their case: the file says "end" and "clip".
        EXPECT_TRUE(def->get_labeled_frame("END", &frame));
        // Frames count from 0, so the third one is 2.
        EXPECT_EQ(frame, 2);
        ASSERT_NE(def->get_exported_resource("Clip"), nullptr);
        EXPECT_TRUE(def->get_exported_resource("clip")->is(swfrt::AS_SPRITE_DEFINITION));
        EXPECT_EQ(def->get_playlist(0).size(), 1);  // the background colour
    }
    // Tags 3 and 89 have no loader: reported once per file each, and loading goes on.
    EXPECT_EQ(f.host.LogCount("*** no tag loader for type 3\n"), 2);
    EXPECT_EQ(f.host.LogCount("*** no tag loader for type 89\n"), 2);
}

TEST(MovieLoading, HeaderFields)
{
    struct Row {
        const char* what;
        CSwfMovieWriter movie;
        int frames;
        float rate;
        float width;
    };
    // Rates are 8.8 fixed point, so 0x1800 is 24.0. Widths are in twips, 20 to the pixel, and are
    // rounded up: 6401 / 20 = 320.05 becomes 321. A declared count of 7 stands although just one
    // frame follows.
    Row rows[] = {
        {"frame count 0 is 1", CSwfMovieWriter().FrameCount(0).End(), 1, 30.0f, 480.0f},
        {"rate bytes 00 18", CSwfMovieWriter().RateField(0x1800).ShowFrame().End(), 1, 24.0f, 480.0f},
        {"a 6401-twip frame", CSwfMovieWriter().Frame(0, 6401, 0, 400).ShowFrame().End(), 1, 30.0f, 321.0f},
        {"declared frames", CSwfMovieWriter().FrameCount(7).ShowFrame().End(), 7, 30.0f, 480.0f},
    };
    for (Row& r : rows) {
        for (bool packed : {false, true}) {
            movie_fixture f;
            movie_def_impl* def = f.load(r.movie.Compressed(packed).Build());
            ASSERT_NE(def, nullptr) << r.what;
            EXPECT_EQ(def->get_frame_count(), r.frames) << r.what;
            EXPECT_FLOAT_EQ(def->get_frame_rate(), r.rate) << r.what;
            EXPECT_FLOAT_EQ(def->get_width_pixels(), r.width) << r.what;
        }
    }
}

TEST(MovieLoading, BadHeaderGivesNoMovieAndIsNotCached)
{
    movie_fixture f;
    const SwfBytes bad = CSwfMovieWriter().Signature("XWS").ShowFrame().End().Build();
    EXPECT_EQ(f.load(bad, "bad.swf"), nullptr);
    EXPECT_TRUE(f.host.LogContains("swfrt::movie_def_impl::read() -- file does not start with a SWF header!\n"));
    // A failed load must leave no entry in the library, or the next request would be answered from
    // it.
    EXPECT_EQ(f.owner->get_library_size(), 0);
    // Not cached: asked again, the file is opened again.
    EXPECT_EQ(f.owner->create_movie("bad.swf"), nullptr);
    // One opening by the first load and one by create_movie.
    EXPECT_EQ(f.host.OpenCount("bad.swf"), 2);
    EXPECT_FALSE(f.owner->load_file("bad.swf"));
    const SwfBytes empty;
    // No bytes at all means no signature either, so this fails like the bad header.
    EXPECT_EQ(f.load(empty, "empty.swf"), nullptr);
}

TEST(MovieLoading, CutFilesAndOverlongTagsStopAtTheEnd)
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::FrameLabel("first")).ShowFrame();
    writer.Add(SwfTags::FrameLabel("second")).ShowFrame().End();
    const SwfBytes whole = writer.BuildUncompressed();
    // A long tag whose length runs far past the end of the file.
    CSwfMovieWriter overlong;
    overlong.Add(SwfTags::FrameLabel("first")).ShowFrame();
    // The tag claims 100000 bytes and brings two.
    overlong.Add(SwfRawTag(43, 100000, {'x', 0}));
    for (bool packed : {false, true}) {
        // Cuts at each position from just behind the 8-byte header to two bytes short of the
        // whole, so the closing end tag is always gone, and tags break in their headers as well as
        // in their bodies.
        for (size_t cut = 8; cut + 1 < whole.size(); ++cut) {
            movie_fixture f;
            SwfBytes file(whole.begin(), whole.begin() + static_cast<long>(cut));
            if (packed) {
                // The same cut of the inflated body, behind a compressed header.
                SwfBytes body(file.begin() + 8, file.end());
                SwfBytes packed_file(whole.begin(), whole.begin() + 8);
                packed_file[0] = 'C';
                // The header stays unpacked with its first byte changed to 'C', and its length
                // field still names the uncut file. The deflate stream itself is complete; it just
                // inflates to a body that ends early.
                const SwfBytes z = SwfDeflate(body);
                packed_file.insert(packed_file.end(), z.begin(), z.end());
                file = packed_file;
            }
            movie_def_impl* def = f.load(file);
            ASSERT_NE(def, nullptr) << cut;
            // The count may stop short of the cut but must not pass it, whatever length the last
            // tag claims.
            EXPECT_LE(def->get_loaded_bytes(), static_cast<int>(cut) - (packed ? 8 : 0)) << cut;
        }
        movie_fixture f;
        movie_def_impl* def = f.load(overlong.Compressed(packed).Build());
        ASSERT_NE(def, nullptr);
        EXPECT_TRUE(def->get_labeled_frame("first", nullptr));
        // The frame finished before the bad tag is kept.
        EXPECT_EQ(def->get_loading_frame(), 1);
        EXPECT_TRUE(f.host.LogContains("loading stops"));
    }
}

TEST(MovieLoading, EarlyEndTagStopsWithAWarning)
{
    CSwfMovieWriter writer;
    writer.ShowFrame().End().Add(SwfTags::FrameLabel("after")).ShowFrame();
    movie_fixture f;
    movie_def_impl* def = f.load(writer.Build());
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(f.host.LogContains(
        "warning: hit stream-end tag, but not at the end of the file yet; stopping for safety\n"));
    EXPECT_FALSE(def->get_labeled_frame("after", nullptr));
    // Header, frame rectangle, rate and count, then the first ShowFrame.
    EXPECT_EQ(def->get_loaded_bytes(), 8 + 13 + 2);
}

TEST(MovieLoading, TagsPastTheFrameCountAreDropped)
{
    CSwfMovieWriter writer;
    // Declares one frame although three follow, so the last two frames have no playlist to go to.
    writer.FrameCount(1);
    writer.Add(SwfTags::SetBackgroundColor(1, 2, 3)).ShowFrame();
    writer.Add(SwfTags::SetBackgroundColor(4, 5, 6)).ShowFrame();
    writer.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(99))).ShowFrame().End();
    movie_fixture f;
    movie_def_impl* def = f.load(writer.Build());
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->get_frame_count(), 1);
    EXPECT_EQ(def->get_playlist(0).size(), 1);
    EXPECT_EQ(def->get_playlist(1).size(), 0);
    // One message for the background colour of the second frame and one for the placement in the
    // third.
    EXPECT_EQ(f.host.LogCount("lies beyond the 1 frames of the movie; dropped"), 2);
}

TEST(MovieLoading, LoaderThatReadsTooLittleOrTooMuchRecovers)
{
    CSwfMovieWriter writer;
    // A frame label with bytes after its string, and a background colour
    // tag too short for its three bytes: the next tags still load.
    writer.Add(SwfTag(43, {'a', 0, 1, 2, 3, 4}));
    writer.Add(SwfTag(9, {7}));
    writer.Add(SwfTags::FrameLabel("b")).ShowFrame().End();
    movie_fixture f;
    movie_def_impl* def = f.load(writer.Build());
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(def->get_labeled_frame("a", nullptr));
    // Finding "b" shows that reading went on at each tag's declared end, not at the point where
    // its loader stopped.
    EXPECT_TRUE(def->get_labeled_frame("b", nullptr));
}

TEST(MovieLoading, DictionaryRules)
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::DefineSprite(3, 1, {SwfTags::End()}));
    // Same id with another frame count, so the check below can tell which of the two was kept: the
    // later one.
    writer.Add(SwfTags::DefineSprite(3, 4, {SwfTags::End()}));
    writer.Add(SwfTags::FrameLabel("twice")).ShowFrame();
    writer.Add(SwfTags::FrameLabel("TWICE")).ShowFrame().End();
    movie_fixture f;
    movie_def_impl* def = f.load(writer.Build());
    ASSERT_NE(def, nullptr);
    ASSERT_NE(def->get_character_def(3), nullptr);
    EXPECT_EQ(static_cast<swfrt::sprite_definition*>(def->get_character_def(3))->get_frame_count(), 4);
    int frame = -1;
    EXPECT_TRUE(def->get_labeled_frame("Twice", &frame));
    // The labels differ only in case and count as one; the later frame wins here as well.
    EXPECT_EQ(frame, 1);
    EXPECT_FALSE(def->get_labeled_frame("never", &frame));
    // A failed lookup leaves the caller's variable alone, so it still holds the 1 from before.
    EXPECT_EQ(frame, 1);
    // A movie definition answers to its own type and to the more general ones, but it is not a
    // sprite definition, although both have frames.
    EXPECT_TRUE(def->is(swfrt::AS_MOVIE_DEF_IMPL) && def->is(swfrt::AS_MOVIE_DEFINITION) &&
                def->is(swfrt::AS_CHARACTER_DEF));
    EXPECT_FALSE(def->is(swfrt::AS_SPRITE_DEFINITION));
}

} // namespace
} // namespace swfrt_test
