/*
 * Tests CopyLeavingZeroPages and ClearLeavingZeroPages for two things: the bytes they leave must
 * equal those of memcpy and memset, and fresh pages that would only hold zeros must not become
 * resident. Both tests write into a CZeroMapping; the first compares its whole content with an
 * expected copy, the second measures it through ResidentKibOf, which sums over the /dev/zero
 * mappings alive at that moment.
 */
#include "Utils/ZeroPages.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Utils/ResidentMemory.h"

namespace {

constexpr size_t kPage = 4096;

// Private pages of /dev/zero: the table names them by that path, so their
// resident size can be read alone.
class CZeroMapping {
public:
    // A failed open or mmap leaves m_pBytes null, so Bytes() must be checked before use.
    explicit CZeroMapping(size_t bytes) : m_nBytes(bytes)
    {
        const int fd = open("/dev/zero", O_RDWR);
        if (fd >= 0) {
            void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
            m_pBytes = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
            close(fd);
        }
    }
    ~CZeroMapping()
    {
        if (m_pBytes)
            munmap(m_pBytes, m_nBytes);
    }
    uint8_t* Bytes() const { return m_pBytes; }

private:
    uint8_t* m_pBytes = nullptr;
    size_t m_nBytes;
};

TEST(ZeroPages, CopiesAndClearsLikeMemcpyAndMemsetWhateverTheDestinationHeld)
{
    // In the unaligned case the mark kPage - 100 lands at 100 + 3996 = 4096, the first byte of the
    // second page, and 5 * kPage + 32 is the last source byte. The short case runs from 4000 to
    // 4200 and so crosses a page boundary.
    struct SCase {
        const char* what;
        size_t offset;  // of the destination within its first page
        size_t length;
        std::vector<size_t> marks;  // source bytes set to a nonzero value
        bool dirty;                 // the destination held nonzero bytes before
    } cases[] = {
        {"all zero onto zeros", 0, 6 * kPage, {}, false},
        {"all zero onto old bytes", 0, 6 * kPage, {}, true},
        {"marks in some pages", 0, 6 * kPage, {5, kPage + 7, 4 * kPage - 1}, true},
        {"unaligned start and end", 100, 5 * kPage + 33, {0, kPage - 100, 5 * kPage + 32}, true},
        {"shorter than a page", 4000, 200, {10}, true},
        {"empty", 12, 0, {}, true},
    };
    for (const SCase& c : cases) {
        std::vector<uint8_t> source(c.length, 0);
        for (size_t m : c.marks)
            source[m] = static_cast<uint8_t>(m % 251 + 1);
        CZeroMapping dst(8 * kPage);
        ASSERT_NE(dst.Bytes(), nullptr);
        // Zeros copied over old bytes must still replace them, so a page can't be skipped on the
        // source alone.
        if (c.dirty)
            std::memset(dst.Bytes(), 0xA5, 8 * kPage);
        std::vector<uint8_t> expected(dst.Bytes(), dst.Bytes() + 8 * kPage);
        // An empty vector may give a null data(), which memcpy must not get even for length 0.
        if (c.length > 0)
            std::memcpy(expected.data() + c.offset, source.data(), c.length);
        CopyLeavingZeroPages(dst.Bytes() + c.offset, source.data(), c.length);
        EXPECT_EQ(std::vector<uint8_t>(dst.Bytes(), dst.Bytes() + 8 * kPage), expected) << c.what;
        std::fill(expected.begin() + static_cast<std::ptrdiff_t>(c.offset),
                  expected.begin() + static_cast<std::ptrdiff_t>(c.offset + c.length), 0);
        ClearLeavingZeroPages(dst.Bytes() + c.offset, c.length);
        EXPECT_EQ(std::vector<uint8_t>(dst.Bytes(), dst.Bytes() + 8 * kPage), expected) << c.what << ", cleared";
    }
}

// A mostly zero layer copied into fresh pages takes memory only for the
// pages that hold something (and the partial pages at both ends).
TEST(ZeroPages, PagesOfZerosStayWithoutMemory)
{
    const size_t bytes = 1024 * kPage;
    CZeroMapping dst(bytes);
    ASSERT_NE(dst.Bytes(), nullptr);
    ASSERT_EQ(ResidentKibOf("/dev/zero"), 0);
    std::vector<uint8_t> source(bytes - 200, 0);
    for (size_t page : {3, 500, 900})
        source[page * kPage + 17] = 9;
    CopyLeavingZeroPages(dst.Bytes() + 100, source.data(), source.size());
    EXPECT_LE(ResidentKibOf("/dev/zero"), 5 * 4) << "three pages written, two partial ones";
    EXPECT_EQ(dst.Bytes()[100 + 500 * kPage + 17], 9);
    std::memcpy(dst.Bytes() + 100, source.data(), source.size());
    EXPECT_GE(ResidentKibOf("/dev/zero"), 4000) << "a plain copy takes every page";
    CZeroMapping cleared(bytes);
    ASSERT_NE(cleared.Bytes(), nullptr);
    ClearLeavingZeroPages(cleared.Bytes() + 100, bytes - 200);
    // dst is still mapped and fully resident with 1024 * 4 = 4096 KiB, so the limit adds just the
    // two partial pages, 8 KiB.
    EXPECT_LE(ResidentKibOf("/dev/zero"), 4096 + 2 * 4) << "clearing fresh pages writes the partial ones only";
}

} // namespace
