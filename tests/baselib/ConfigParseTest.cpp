// The configuration file syntax, one case per rule, over generated texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/ConfigDump.h"
#include "baselib/ConfigManager.h"

namespace {

// Parses small configuration texts and compares the resulting store, written out by
// DumpConfigStore, with an expected text. Each case holds its lines and the line end that
// JoinLines puts between them. The parameterised test runs every case on a new store, and the last
// test parses each one twice. Defines are registered before parsing, because names in angle
// brackets are resolved while the text is read. The remaining tests cover null buffers, the size
// limit and defines that come too late.
struct SParseCase {
    const char* name;
    std::vector<std::string> lines;
    const char* eol;
    std::string expected;  // DumpConfigStore of the parsed store
};

// The count is passed as text so that it can exceed what an int holds. Every value is followed by
// a comma, the last included: ("300", 2) gives "Limits[300] = 1,2,".
std::string ManyValues(const char* count, int n)
{
    std::string s = std::string("Limits[") + count + "] = ";
    for (int i = 1; i <= n; ++i)
        s += std::to_string(i) + ",";
    return s;
}

// Builds the dump line that matches ManyValues, here with commas only between values: 3 gives
// "Limits=a:1,2,3" and a line feed.
std::string FirstValues(int n)
{
    std::string s = "Limits=a:";
    for (int i = 1; i <= n; ++i)
        s += (i > 1 ? "," : "") + std::to_string(i);
    return s + "\n";
}

// Built from a count and a character, since a string made from the literal "\0" would end at the
// zero and be empty.
const std::string kNul(1, '\0');

// GoogleTest finds this by its name and the argument's namespace. Without it a failing case would
// be printed as raw bytes.
void PrintTo(const SParseCase& c, std::ostream* os)
{
    *os << c.name;
}

// The table is built on the first call and shared by reference between the parameterised suite and
// SecondParseGivesSameStore. It uses kNul, which must be constructed by then.
const std::vector<SParseCase>& ParseCases()
{
    // Expected texts list keys in key order, not in file order. A dot makes a number a float, so
    // "1e3" is the integer 1, and "0x10" stops at the x and gives 0. An array value counts once
    // its comma is read: in ShortArraySwallowsLines, 10 and 20 count, 30 has no comma, and the
    // lines after it are taken until "X = 1," supplies a third value, which reads as 0. "Y = 2"
    // then lands in section A. A count of 4294967297 would be 1 if cut to 32 bits; it must clamp
    // to 255 instead.
    static const std::vector<SParseCase> cases = {
        {"CrLfScalars",
         {"[Logic]", "{", "Count = 5 ; five", "Scale = 1.5 ; half", "Speed = 1e3", "Ratio = .5", "Hex = 0x10",
          "Neg = -12", "Name = \"Homling\"", "Empty = \"\"", "}"},
         "\r\n",
         "[Logic]\nCount=i:5\nEmpty=s:\nHex=i:0\nName=s:Homling\nNeg=i:-12\nRatio=f:0.5\nScale=f:1.5\nSpeed=i:1\n"},
        // A line feed alone ends no line: the file is one line, a section
        // name at most.
        {"LfOnlyIsOneLine", {"[Logic]", "{", "Count = 5", "}", "[Other]", "{", "X = 1", "}"}, "\n", "[Logic]\n"},
        // The byte after a carriage return is skipped, whatever it is.
        {"CrOnlyLosesFirstByte", {"[Logic]", "x{", "xCount = 5", "x}", "x[Other]"}, "\r", "[Logic]\nCount=i:5\n[Other]\n"},
        {"SameTextWithCrLf", {"[Logic]", "x{", "xCount = 5", "x}", "x[Other]"}, "\r\n", "[Logic]\n"},
        // ";" is a comment only in the first column.
        {"IndentedSemicolonIsVariable", {"[S]", "{", "; a = 1", "   ; x = 1", "\t;y = 2", "}"}, "\r\n",
         "[S]\n;=i:1\n;y=i:2\n"},
        {"KeyCutAtFirstBlank", {"[S]", "{", "Max Speed = 3", "Tab\tKey = 4", "  Lead = 5", "NoBlank=6", "}"}, "\r\n",
         "[S]\nLead=i:5\nMax=i:3\nNoBlank=i:6\nTab=i:4\n"},
        {"ZeroBytesDropped", {"[S]", "{", "Na" + kNul + "me = 4", kNul + "  Other = 5", "}"}, "\r\n",
         "[S]\nName=i:4\nOther=i:5\n"},
        {"LinesOutsideBlocksIgnored", {"Early = 1", "[S]", "Between = 2", "{", "Inside = 3", "}", "After = 4"}, "\r\n",
         "[S]\nInside=i:3\n"},
        {"SectionNameExact", {"junk [ My Section ] junk", "{", "X = 1", "}", "[my section]", "{", "Y = 2", "}"}, "\r\n",
         "[ My Section ]\nX=i:1\n[my section]\nY=i:2\n"},
        // [A] directly followed by [B]: A is created empty, the block is B's.
        {"HeadFollowedByHead", {"[A]", "[B]", "{", "X = 1", "}"}, "\r\n", "[A]\n[B]\nX=i:1\n"},
        {"CloseBeforeOpenEndsSearch", {"[A]", "}", "X = 9", "[B]", "{", "X = 1", "}"}, "\r\n", "[A]\n[B]\nX=i:1\n"},
        {"EmptySectionNameIgnored", {"[]", "{", "X = 1", "}", "[S]", "{", "Y = 2", "}"}, "\r\n", "[S]\nY=i:2\n"},
        {"HeadInsideBlockIsNoHead", {"[S]", "{", "[T]", "X = 1", "}"}, "\r\n", "[S]\nX=i:1\n"},
        {"BlockOpenToEndOfFile", {"[S]", "{", "X = 1"}, "\r\n", "[S]\nX=i:1\n"},
        {"SectionRepeats", {"[S]", "{", "X = 1", "}", "[T]", "{", "}", "[S]", "{", "Y = 2", "X = 3", "}"}, "\r\n",
         "[S]\nX=i:3\nY=i:2\n[T]\n"},
        {"LineWithoutEqualsIgnored", {"[S]", "{", "Nothing here", "X = 1", "}"}, "\r\n", "[S]\nX=i:1\n"},
        // A string keeps everything between the first and the last character.
        {"StringKeepsRemark", {"[S]", "{", "Name = \"Homling\" ; remark", "Inner = \"a\"b\"", "}"}, "\r\n",
         "[S]\nInner=s:a\"b\nName=s:Homling\" ; remar\n"},
        {"SameKeyTwice",
         {"[S]", "{", "I = 1", "I = 2.7", "I = \"text\"", "F = 1.5", "F = 3", "T = \"a\"", "T = 5", "T = \"b\"", "}"},
         "\r\n", "[S]\nF=f:3\nI=i:2\nT=s:b\n"},
        {"Arrays",
         {"[S]", "{", "Full[3] = 10,20,30,", "Split[4] = 1,2,", "; comment", "", "  3,", "4,5,", "Blanks[3] =  7, -8 ,,",
          "Tail[2] = 1,2,3,", "Zero[0] = 1,2,", "Neg[-1] = 1,", "}"},
         "\r\n", "[S]\nBlanks=a:7,-8,0\nFull=a:10,20,30\nSplit=a:1,2,3,4\nTail=a:1,2\n"},
        {"ArrayCountClampedTo255", {"[S]", "{", ManyValues("300", 300), "}"}, "\r\n", "[S]\n" + FirstValues(255)},
        {"ArrayCountBeyond32Bits", {"[S]", "{", ManyValues("4294967297", 300), "}"}, "\r\n", "[S]\n" + FirstValues(255)},
        // A short array swallows the following lines, "}" and the next
        // section's head included, then parsing goes on in the first block.
        {"ShortArraySwallowsLines", {"[A]", "{", "Limits[3] = 10,20,30", "}", "[B]", "{", "X = 1,", "Y = 2", "}"}, "\r\n",
         "[A]\nLimits=a:10,20,0\nY=i:2\n"},
        {"ShortArrayAtEndZeroFilled", {"[S]", "{", "A[4] = 1,2,"}, "\r\n", "[S]\nA=a:1,2,0,0\n"},
        {"Defines",
         {"[S]", "{", "Good = <GOOD_WINE>", "Board = <GOOD_BOARD> ; remark", "Unknown = <NO_SUCH_NAME>", "Empty = <>",
          "Dot = <GOOD.WINE>", "Quote = \"<GOOD_WINE>\"", "Late = x<GOOD_WINE>", "List[4] = <GOOD_WINE>,<GOOD_BOARD>, <GOOD_WINE>,<>,",
          "}"},
         "\r\n",
         "[S]\nBoard=i:7\nDot=f:0\nEmpty=i:-1\nGood=i:37\nLate=i:-1\nList=a:37,7,-1,-1\nQuote=s:<GOOD_WINE>\nUnknown=i:-1\n"},
        {"ValuesBeyond32BitsClamp",
         {"[S]", "{", "Big = 99999999999", "Small = -99999999999", "Max = 2147483647", "List[2] = 4294967296,-4294967296,",
          "Huge = 1.0e39", "Tiny = -1.0e39", "}"},
         "\r\n",
         "[S]\nBig=i:2147483647\nHuge=f:3.40282347e+38\nList=a:2147483647,-2147483648\nMax=i:2147483647\n"
         "Small=i:-2147483648\nTiny=f:-3.40282347e+38\n"},
        // Lines the parser cannot read are ignored; the rest of the block is read.
        {"MalformedLinesIgnored",
         {"[S]", "{", "Quote = \"", "Open[3 = 1,2,3,", "Blank[ 3] = 1,2,3,", "Back]x[2 = 1,2,", "Def = <GOOD_WINE",
          "Gt = >GOOD_WINE<", "Arr[2] = <GOOD_WINE,5,", "Ok = 1", "}"},
         "\r\n", "[S]\nOk=i:1\n"},
    };
    return cases;
}

class ConfigParseCases : public ::testing::TestWithParam<SParseCase> {};

// The value comes first, then the name. The Defines case expects these numbers: 37 for GOOD_WINE
// and 7 for GOOD_BOARD.
const SConfigTypeString kTestDefines[] = {{37, "GOOD_WINE"}, {7, "GOOD_BOARD"}};

TEST_P(ConfigParseCases, StoreAfterParse)
{
    const SParseCase& c = GetParam();
    CConfigManager store;
    store.AddDefines(kTestDefines, 2);
    // JoinLines puts no line end after the last line, so the final line of each case is ended by
    // the data size alone.
    const std::string text = JoinLines(c.lines, c.eol);
    // The size is passed along with the pointer, so zero bytes inside the text do not cut it
    // short.
    ASSERT_EQ(store.ParseData(text.data(), static_cast<int>(text.size())), 1);
    EXPECT_EQ(DumpConfigStore(store), c.expected);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Syntax, ConfigParseCases, ::testing::ValuesIn(ParseCases()),
                         [](const ::testing::TestParamInfo<SParseCase>& info) { return std::string(info.param.name); });

TEST(ConfigParse, NullBufferIsRefused)
{
    CConfigManager store;
    // A null buffer is refused even with a size above zero, and the store stays without sections.
    EXPECT_EQ(store.ParseData(nullptr, 10), 0);
    EXPECT_EQ(store.Parse(nullptr), 0);
    EXPECT_EQ(store.GetSectionCount(), 0);
}

TEST(ConfigParse, ReadsOnlyTheGivenBytes)
{
    // The size, not a terminator, ends the data.
    const std::string text = "[S]\r\n{\r\nX = 12345\r\n}";
    CConfigManager store;
    // "345" starts at offset 14, so the data ends after "X = 12" although more digits follow in
    // memory.
    store.ParseData(text.data(), static_cast<int>(text.find("345")));
    EXPECT_EQ(DumpConfigStore(store), "[S]\nX=i:12\n");
}

TEST(ConfigParse, DefineRegisteredLaterChangesNothingRead)
{
    CConfigManager store;
    const std::string text = "[S]\r\n{\r\nG = <GOOD_WINE>\r\n}";
    store.ParseData(text.data(), static_cast<int>(text.size()));
    store.AddDefines(kTestDefines, 2);
    // The unknown name was stored as -1 during parsing. The default of 0 shows that the key exists
    // and that -1 is not just the answer for a missing one.
    EXPECT_EQ(store.GetIntValueNoAdd("S", "G", 0), -1);
}

TEST(ConfigParse, SecondParseGivesSameStore)
{
    // Every case, parsed twice into one store, ends as parsed once.
    for (const SParseCase& c : ParseCases()) {
        CConfigManager store;
        store.AddDefines(kTestDefines, 2);
        const std::string text = JoinLines(c.lines, c.eol);
        store.ParseData(text.data(), static_cast<int>(text.size()));
        const std::string once = DumpConfigStore(store);
        store.ParseData(text.data(), static_cast<int>(text.size()));
        EXPECT_EQ(DumpConfigStore(store), once) << c.name;
    }
}

} // namespace
