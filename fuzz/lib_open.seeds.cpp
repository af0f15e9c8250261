// Seeds for lib_open: archives from the project's bar writer, whole and damaged.
#include <string>
#include <vector>

#include "barpack/BarWriter.h"
#include "support/SeedWriter.h"

namespace {

// Makes well-formed archives with the bar writer through Build, and ill-formed ones by giving
// BarArchiveFromTable a count or offsets that disagree with the data. The rest are a shortened
// archive and inputs of one byte and of none.
std::vector<uint8_t> Build(const std::vector<std::string>& entries)
{
    CBarWriter w;
    for (const auto& e : entries)
        w.Add(e);
    std::vector<uint8_t> out;
    w.Build(out);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("empty_archive", Build({}));
    w.Add("three_entries", Build({"abcde", "", "fghijkl"}));
    w.Add("texts", Build({"Hello\0World", std::string(300, 't'), "x"}));
    std::vector<std::string> many;
    // Entry i holds i copies of one letter, so the lengths run from 0 to 39 and the letters start
    // again at 'a' with entry 26.
    for (int i = 0; i < 40; ++i)
        many.push_back(std::string(static_cast<size_t>(i), static_cast<char>('a' + i % 26)));
    w.Add("forty_entries", Build(many));
    w.Add("count_zero", BarArchiveFromTable(0, {}, {}));
    w.Add("count_too_big", BarArchiveFromTable(200, {0, 5}, {1, 2, 3, 4, 5}));
    w.Add("decreasing", BarArchiveFromTable(3, {0, 4, 2}, {1, 2, 3, 4}));
    w.Add("past_end", BarArchiveFromTable(3, {0, 4, 9}, {1, 2, 3, 4}));
    w.Add("huge_offset", BarArchiveFromTable(2, {0, 0xFFFFFFF0u}, {1}));
    std::vector<uint8_t> cut = Build({"abcde", "fghij"});
    cut.resize(cut.size() - 3);
    w.Add("truncated", cut);
    w.Add("one_byte", std::vector<uint8_t>{7});
    w.Add("zero_bytes", std::vector<uint8_t>{});
    return w.Finish();
}
