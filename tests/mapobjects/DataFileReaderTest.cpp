#include <gtest/gtest.h>

#include <string>

#include "mapobjects/DataFileReader.h"

namespace {

struct SWordCase {
    std::string bytes;
    std::string name, token;      // what Name and Token read first
    size_t nameLeft, tokenLeft;   // the bytes left after each
};

// Every byte that ends a word, zero bytes inside and at the ends, and data
// that ends inside a word.
const SWordCase kWordCases[] = {
    {"", "", "", 0, 0},
    {"abc", "abc", "abc", 0, 0},
    {"abc def", "abc", "abc", 3, 3},
    {"ab/cd", "ab", "ab", 2, 2},
    {"ab\ncd", "ab", "ab", 2, 2},
    {"ab\rcd", "ab", "ab", 2, 2},
    {"ab\tcd", "ab", "ab", 2, 2},
    {std::string("ab\0cd ef", 8), "ab", "abcd", 5, 2},
    {std::string("\0\0ab", 4), "", "ab", 3, 0},
    {std::string("ab\0", 3), "ab", "ab", 0, 0},
    {" x", "", "", 1, 1},
    {std::string("a\0\0b\0", 5), "a", "ab", 3, 0},
    {"\xff\x80z y", "\xff\x80z", "\xff\x80z", 1, 1},
};

} // namespace

TEST(DataFileReader, NamesAndTokensEndWhereTheFileFormatSays)
{
    for (const SWordCase& c : kWordCases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
        CDataFileReader names(data, c.bytes.size());
        EXPECT_EQ(c.name, names.Name());
        EXPECT_EQ(c.nameLeft, names.Left());
        CDataFileReader tokens(data, c.bytes.size());
        EXPECT_EQ(c.token, tokens.Token());
        EXPECT_EQ(c.tokenLeft, tokens.Left());
    }
}
