/*
 * Compresses generated payloads with zlib, reads them back through the inflating vx_file and
 * compares the bytes. The inflater works on top of another file, so inflater_fixture keeps the
 * memory source, the file and the inflater alive together. Besides plain reading, the tests cover
 * seeks, where the source stands after closing, and streams that are cut short or corrupt.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <random>

#include "swf/vx_file.h"
#include "swf/zlib_adapter.h"
#include "test_mem_file.h"

using swfrt::vx_file;
using swfrt::zlib_adapter::make_inflater;

namespace {

std::vector<uint8_t> make_payload(size_t size)
{
    // Compressible but not trivial: runs, text and noise.
    std::vector<uint8_t> data(size);
    // The fixed seed gives the same payload on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (size_t i = 0; i < size; ++i) {
        // Blocks of 4096 bytes take turns: a ramp, a repeated text and random bytes. The text has
        // 14 characters, so i % 14 stays clear of its terminating zero.
        switch ((i / 4096) % 3) {
        case 0: data[i] = static_cast<uint8_t>(i * 7); break;
        case 1: data[i] = static_cast<uint8_t>("homlings build"[i % 14]); break;
        default: data[i] = static_cast<uint8_t>(rng()); break;
        }
    }
    return data;
}

std::vector<uint8_t> deflate_all(const std::vector<uint8_t>& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6), Z_OK);
    // compressBound gives the worst case; compress2 then stores the real length in size, and the
    // unused rest is cut off here.
    out.resize(size);
    return out;
}

struct inflater_fixture {
    explicit inflater_fixture(std::vector<uint8_t> compressed, int prefix = 0)
    {
        source.bytes = std::move(compressed);
        file.reset(source.open());
        // The inflater takes up the stream at the file's current position, so the file is moved
        // past the prefix before make_inflater is called.
        file->set_position(prefix);
        inflater.reset(make_inflater(file.get()));
    }
    std::vector<uint8_t> read_in_random_chunks(size_t total, uint32_t seed)
    {
        std::mt19937 rng(seed);
        std::vector<uint8_t> out;
        std::vector<uint8_t> chunk(70000);
        while (out.size() < total) {
            // Asks for 1 to 9000 bytes. The last request may exceed what is left, so the count
            // returned is what gets appended, and a count of 0 ends the loop early on a broken
            // stream.
            const int want = 1 + static_cast<int>(rng() % 9000);
            const int got = inflater->read_bytes(chunk.data(), want);
            if (got == 0)
                break;
            out.insert(out.end(), chunk.begin(), chunk.begin() + got);
        }
        return out;
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // inflater closes while the file and the source it reads from still exist.
    mem_source source;
    std::unique_ptr<vx_file> file;
    std::unique_ptr<vx_file> inflater;
};

TEST(Inflater, ReadsBackOneMegabyteInRandomChunksAndRereadsAfterSeek)
{
    const std::vector<uint8_t> payload = make_payload(1 << 20);
    inflater_fixture f(deflate_all(payload));
    EXPECT_EQ(f.read_in_random_chunks(payload.size(), 1), payload);
    // Positions count inflated bytes, not bytes of the compressed source.
    EXPECT_EQ(f.inflater->get_position(), static_cast<int>(payload.size()));
    uint8_t extra = 0;
    EXPECT_EQ(f.inflater->read_bytes(&extra, 1), 0);
    EXPECT_TRUE(f.inflater->get_eof());

    EXPECT_EQ(f.inflater->set_position(0), 0);
    EXPECT_FALSE(f.inflater->get_eof());
    EXPECT_EQ(f.read_in_random_chunks(payload.size(), 2), payload);

    // Forward and backward seeks land on the right bytes.
    EXPECT_EQ(f.inflater->set_position(300000), 300000);
    uint8_t b[16];
    ASSERT_EQ(f.inflater->read_bytes(b, 16), 16);
    EXPECT_EQ(0, std::memcmp(b, payload.data() + 300000, 16));
    // The inflater stands at 300016 here, so this seek goes backward, while deflate data can only
    // be decoded forward.
    EXPECT_EQ(f.inflater->set_position(1000), 1000);
    ASSERT_EQ(f.inflater->read_bytes(b, 16), 16);
    EXPECT_EQ(0, std::memcmp(b, payload.data() + 1000, 16));
    // Beyond the end: the seek stops at the end of the data.
    EXPECT_EQ(f.inflater->set_position(static_cast<int>(payload.size()) + 50), static_cast<int>(payload.size()));
}

TEST(Inflater, SourceStandsAfterTheCompressedDataOnClose)
{
    const std::vector<uint8_t> payload = make_payload(20000);
    // Eight bytes of header come before the compressed data, matching the prefix given to the
    // fixture below.
    std::vector<uint8_t> bytes = {'C', 'W', 'S', 8, 0, 0, 0, 0};
    const std::vector<uint8_t> z = deflate_all(payload);
    bytes.insert(bytes.end(), z.begin(), z.end());
    const std::vector<uint8_t> sentinel = {0xDE, 0xAD, 0xBE, 0xEF};
    bytes.insert(bytes.end(), sentinel.begin(), sentinel.end());
    inflater_fixture f(bytes, 8);
    std::vector<uint8_t> out(payload.size());
    ASSERT_EQ(f.inflater->read_bytes(out.data(), static_cast<int>(out.size())), static_cast<int>(out.size()));
    EXPECT_EQ(out, payload);
    f.inflater.reset();  // inflate_close gives back the unread input
    // The inflater may have read past the end of its stream into the sentinel. After closing, the
    // file must stand right behind the compressed data, so that the next reader finds the sentinel
    // whole.
    EXPECT_EQ(f.file->get_position(), static_cast<int>(8 + z.size()));
    uint8_t tail[4];
    ASSERT_EQ(f.file->read_bytes(tail, 4), 4);
    EXPECT_EQ(std::vector<uint8_t>(tail, tail + 4), sentinel);
}

TEST(Inflater, TruncatedStreamReturnsFewerBytesWithoutEof)
{
    const std::vector<uint8_t> payload = make_payload(200000);
    std::vector<uint8_t> z = deflate_all(payload);
    z.resize(z.size() / 2);
    inflater_fixture f(z);
    std::vector<uint8_t> out(payload.size());
    const int got = f.inflater->read_bytes(out.data(), static_cast<int>(out.size()));
    EXPECT_GT(got, 0);
    EXPECT_LT(got, static_cast<int>(payload.size()));
    EXPECT_EQ(0, std::memcmp(out.data(), payload.data(), static_cast<size_t>(got)));
    // The input ran out before the stream's end marker, so the end is not reported. A short count
    // without get_eof is how a caller recognises a cut stream.
    EXPECT_FALSE(f.inflater->get_eof());
    EXPECT_EQ(f.inflater->read_bytes(out.data(), 10), 0);
}

TEST(Inflater, CorruptDataIsAStickyErrorUntilRewound)
{
    // 0xFF cannot open a zlib stream, since its low four bits would have to name compression
    // method 8, so not one byte comes out.
    std::vector<uint8_t> garbage(5000, 0xFF);
    inflater_fixture f(garbage);
    uint8_t out[100];
    EXPECT_EQ(f.inflater->read_bytes(out, 100), 0);
    EXPECT_EQ(f.inflater->read_bytes(out, 100), 0);
    // With nothing to inflate, both seeks stay at position 0 and return that instead of the
    // requested place.
    EXPECT_EQ(f.inflater->set_position(50), 0);
    EXPECT_EQ(f.inflater->go_to_end(), 0);
}

TEST(Inflater, SeekToEndInflatesEverything)
{
    const std::vector<uint8_t> payload = make_payload(50000);
    inflater_fixture f(deflate_all(payload));
    // The size is not known ahead of time, so reaching the end means inflating all of it; the
    // result is the inflated length.
    EXPECT_EQ(f.inflater->go_to_end(), 50000);
    EXPECT_TRUE(f.inflater->get_eof());
}

} // namespace
