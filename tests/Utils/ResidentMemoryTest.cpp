/*
 * Tests the per-path totals that ResidentMappings takes from a memory map table, and the lookup
 * ResidentKibOf makes in this process's own table. The first test builds tables from header lines
 * and Fields, then compares the text from Totals; the second maps a real file and follows its
 * resident size as pages are read and dropped.
 */
#include "Utils/ResidentMemory.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

// "path rss anon; " per mapping, in the order returned.
std::string Totals(const std::string& table)
{
    std::istringstream in(table);
    std::string out;
    for (const SResidentMapping& m : ResidentMappings(in))
        out += m.path + " " + std::to_string(m.rssKib) + " " + std::to_string(m.anonKib) + "; ";
    return out;
}

const char kLib[] = "7f00a0000000-7f00a0400000 r-xp 00000000 fe:00 123                        /usr/lib/libx.so\n";
const char kLibData[] = "7f00a0400000-7f00a0401000 rw-p 00400000 fe:00 123                        /usr/lib/libx.so\n";
const char kUnnamed[] = "7f00a0401000-7f00a0800000 rw-p 00000000 00:00 0\n";
const char kHeap[] = "55d000000000-55d000800000 rw-p 00000000 00:00 0                          [heap]\n";

// The Size line and the lines after Anonymous must not reach the totals; THPeligible and VmFlags
// also carry no kB unit.
std::string Fields(int rss, int anon)
{
    return "Size:               4096 kB\nRss:                " + std::to_string(rss) +
           " kB\nAnonymous:          " + std::to_string(anon) +
           " kB\nFilePmdMapped:         0 kB\nTHPeligible:    0\nVmFlags: rd ex mr mw me\n";
}

TEST(ResidentMemory, TotalsPerPathLargestFirst)
{
    // Order is by rss, largest first, then by path: at 7 each, '/' sorts before '['. The unnamed
    // pair gives 8 + 2 = 10 although [heap] lies between them, so summing is not limited to
    // neighbours.
    struct SCase {
        const char* what;
        std::string table;
        const char* totals;
    } cases[] = {
        {"an unnamed mapping after a file's is not the file's",
         kLib + Fields(100, 0) + kUnnamed + Fields(300, 300), "[anon] 300 300; /usr/lib/libx.so 100 0; "},
        {"the mappings of one file are summed", kLib + Fields(100, 0) + kLibData + Fields(4, 4),
         "/usr/lib/libx.so 104 4; "},
        {"unnamed mappings are summed", kUnnamed + Fields(8, 8) + kHeap + Fields(50, 50) + kUnnamed + Fields(2, 2),
         "[heap] 50 50; [anon] 10 10; "},
        {"a path may hold blanks",
         std::string("7f00a0000000-7f00a0001000 r--s 00000000 fe:00 9  /tmp/a b/c.bar (deleted)\n") + Fields(4, 0),
         "/tmp/a b/c.bar (deleted) 4 0; "},
        {"equal ones by path", kLib + Fields(7, 0) + kHeap + Fields(7, 7), "/usr/lib/libx.so 7 0; [heap] 7 7; "},
        {"fields before any mapping count nowhere", "Rss: 5 kB\n" + (kHeap + Fields(1, 1)), "[heap] 1 1; "},
        {"an empty table", "", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Totals(c.table), c.totals) << c.what;
}

// This process's own table: a mapped file counts once read and no longer
// once its pages are given back.
TEST(ResidentMemory, ThisProcessReadAndGivenBack)
{
    const TempDir dir;
    const size_t bytes = size_t{1} << 20;
    const std::string path = dir.Write("pages.bin", std::vector<uint8_t>(bytes, 7));
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    void* p = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    ASSERT_NE(p, MAP_FAILED);
    EXPECT_EQ(ResidentKibOf(path), 0) << "not read yet";
    long sum = 0;
    // One read per 4096 bytes touches all 256 pages, hence the sum 7 * 256; volatile keeps the
    // compiler from dropping the reads.
    for (size_t i = 0; i < bytes; i += 4096)
        sum += static_cast<const volatile uint8_t*>(p)[i];
    EXPECT_EQ(sum, 7 * 256);
    // 1 MiB is 1024 KiB, so the bound leaves a little slack.
    EXPECT_GE(ResidentKibOf(path), 1000);
    madvise(p, bytes, MADV_DONTNEED);
    EXPECT_EQ(ResidentKibOf(path), 0);
    munmap(p, bytes);
    EXPECT_EQ(ResidentKibOf("/no/such/file"), 0);
}

} // namespace
