/*
 * Reads real files through the default hooks, through replaced hooks and through a missing path,
 * then checks read_fully and the buffered wrapper against an in-memory source. mem_source counts
 * its reads and seeks, which lets the buffering test tell a seek served from the buffer from one
 * that reaches the source.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/TempDir.h"
#include "swf/membuf.h"
#include "swf/vx_file.h"
#include "swf/vx_file_hooks.h"
#include "test_mem_file.h"

using swfrt::membuf;
using swfrt::vx_file;

namespace {

TEST(VxFile, NamedFileThroughTheDefaultHooks)
{
    TempDir dir;
    const std::string path = dir.Write("movie.bin", std::string("0123456789"));
    vx_file f(path.c_str(), "rb");
    ASSERT_EQ(f.get_error(), vx_file::NO_ERROR);
    // The low byte comes first: '0' is 0x30 and '1' is 0x31, giving 0x3130.
    EXPECT_EQ(f.read_le16(), 0x3130);
    EXPECT_EQ(f.get_position(), 2);
    EXPECT_EQ(f.set_position(8), 0);
    EXPECT_EQ(f.read_byte(), '8');
    EXPECT_EQ(f.go_to_end(), 0);
    EXPECT_EQ(f.get_position(), 10);
    // Reading at the end yields 0, which is also a valid byte, so get_eof is what tells the two
    // apart.
    EXPECT_EQ(f.read_byte(), 0);
    EXPECT_TRUE(f.get_eof());
    EXPECT_EQ(f.set_position(0), 0);  // clears the end-of-file state
    EXPECT_FALSE(f.get_eof());
}

TEST(VxFile, MissingFileHasOpenErrorAndReadsNothing)
{
    TempDir dir;
    vx_file f(dir.File("absent.swf").c_str(), "rb");
    EXPECT_EQ(f.get_error(), vx_file::OPEN_ERROR);
    EXPECT_EQ(f.get_handle(), nullptr);
    uint8_t b[4] = {9, 9, 9, 9};
    EXPECT_EQ(f.read_bytes(b, 4), 0);
    // Reads on a file that failed to open give zero and report the end, so a caller must look at
    // get_error to notice the failure.
    EXPECT_EQ(f.read_le32(), 0u);
    EXPECT_TRUE(f.get_eof());
    vx_file none(nullptr, "rb");
    EXPECT_EQ(none.get_error(), vx_file::OPEN_ERROR);
}

// Counts opens and keeps the last name, then passes the call on so the file really opens. The
// state is static because the hook is a plain function pointer without a context argument.
struct recording_hooks {
    static inline int s_opens = 0;
    static inline std::string s_last_name;
    static void* open(const char* name, const char* mode)
    {
        ++s_opens;
        s_last_name = name;
        return swfrt::default_file_hooks().open(name, mode);
    }
};

TEST(VxFile, InstalledHooksOpenNamedFiles)
{
    TempDir dir;
    const std::string path = dir.Write("a.swf", std::string("xyz"));
    // Starts from a copy of the defaults and swaps open alone, so reading and closing still match
    // the handle that open returns.
    swfrt::file_hooks hooks = swfrt::default_file_hooks();
    hooks.open = recording_hooks::open;
    swfrt::set_file_hooks(hooks);
    {
        vx_file f(path.c_str(), "rb");
        EXPECT_EQ(f.read_byte(), 'x');
    }
    swfrt::set_file_hooks(swfrt::file_hooks{});  // back to the defaults
    EXPECT_EQ(recording_hooks::s_opens, 1);
    EXPECT_EQ(recording_hooks::s_last_name, path);
    vx_file g(path.c_str(), "rb");
    EXPECT_EQ(recording_hooks::s_opens, 1);
}

TEST(VxFile, ReadFully)
{
    TempDir dir;
    const std::string path = dir.Write("short.bin", std::string("abcde"));
    vx_file f(path.c_str(), "rb");
    membuf buf;
    buf.resize(8);
    std::memset(buf.data(), '.', 8);
    // The file has 5 bytes for a buffer of 8: the three bytes behind them keep their dots and the
    // size stays 8.
    f.read_fully(&buf);
    EXPECT_EQ(std::string(static_cast<const char*>(buf.data()), 8), "abcde...");
    EXPECT_EQ(buf.size(), 8);
    std::memset(buf.data(), '.', 8);
    f.read_fully(&buf, -1);  // at the end already: nothing
    EXPECT_EQ(std::string(static_cast<const char*>(buf.data()), 8), "........");

    mem_source src;
    src.bytes = {1, 2, 3, 4, 5, 6};
    src.chunk = 2;  // short reads are not the end
    std::unique_ptr<vx_file> m(src.open());
    m->read_fully(&buf, 5);
    EXPECT_EQ(std::vector<uint8_t>(buf.bytes(), buf.bytes() + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    // A count beyond the buffer is held to the buffer's size.
    m->set_position(0);
    membuf small;
    small.resize(3);
    m->read_fully(&small, 100);
    EXPECT_EQ(m->get_position(), 3);
}

TEST(BufferedFile, SeeksInsideTheBufferCostNoSourceRead)
{
    mem_source src;
    // Since 251 does not divide powers of two, the pattern shifts against block boundaries, and a
    // read from the wrong block shows up as a wrong value.
    for (int i = 0; i < 12000; ++i)
        src.bytes.push_back(static_cast<uint8_t>(i % 251));
    std::unique_ptr<vx_file> file(src.open());
    std::unique_ptr<vx_file> buffered(swfrt::get_buffered_file(file.get()));
    EXPECT_EQ(buffered->read_byte(), 0);
    EXPECT_EQ(src.reads, 1);
    // Here a seek returns the new position, whereas the file opened by name above returns 0 for
    // success.
    EXPECT_EQ(buffered->set_position(101), 101);
    EXPECT_EQ(buffered->read_byte(), 101);
    EXPECT_EQ(buffered->set_position(4000), 4000);
    EXPECT_EQ(buffered->read_byte(), 4000 % 251);
    EXPECT_EQ(buffered->set_position(5), 5);
    EXPECT_EQ(buffered->read_byte(), 5);
    // The first read filled the buffer beyond offset 4000, so the jumps to 101, 4000 and 5 were
    // all served from it.
    EXPECT_EQ(src.reads, 1);
    EXPECT_EQ(src.seeks, 0);
    // Outside the buffer: the source is sought and read there.
    EXPECT_EQ(buffered->set_position(6000), 6000);
    EXPECT_EQ(src.seeks, 1);
    EXPECT_EQ(buffered->get_position(), 6000);
    EXPECT_EQ(buffered->read_byte(), 6000 % 251);
    EXPECT_EQ(src.reads, 2);
    // A read across the buffer end refills it.
    buffered->set_position(6000 + 4090);
    uint8_t b[10];
    EXPECT_EQ(buffered->read_bytes(b, 10), 10);
    // The last of the ten bytes lies at 6000 + 4090 + 9 = 10099.
    EXPECT_EQ(b[9], (6000 + 4099) % 251);
    EXPECT_FALSE(buffered->get_eof());
    EXPECT_EQ(buffered->go_to_end(), 0);
    EXPECT_EQ(buffered->read_bytes(b, 10), 0);
    EXPECT_TRUE(buffered->get_eof());
    buffered.reset();  // frees its state, leaves the source open
    EXPECT_EQ(file->set_position(0), 0);
    EXPECT_EQ(file->read_byte(), 0);
}

} // namespace
