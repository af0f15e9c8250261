// ActionScript 3 blocks: the reader's pools, traits and bodies, damaged
// blocks, and the constructor of a movie's root class run by AVM2.
#include <gtest/gtest.h>

#include <string>

#include "swf/abc_def.h"
#include "swf/as_3_function.h"
#include "swf/avm2_bytecode.h"
#include "swf/movie_def_impl.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfAbcWriter.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {
namespace {

// The root class "Main": its constructor traces "hello" through the global
// trace and has the traits count (slot) and greet (method 1).
// With greet_twice, the constructor calls greet and greet calls itself
// twice: the calls branch at every level.
SwfBytes abc_block(const SwfBytes& constructor_code = {}, bool greet_twice = false)
{
    CAbcWriter abc;
    const int main = abc.QName("Main");
    const int trace = abc.QName("trace");
    const int hello = abc.String("hello");
    const int greet_name = abc.QName("greet");
    // The order of these calls fixes the indexes the tests rely on: ctor is m_method[0], greet
    // m_method[1] and cinit m_method[2]. A method added before them would shift all three.
    const int ctor = abc.Method();
    const int greet = abc.Method(1, 0x80);
    const int cinit = abc.Method(0, 0x08);
    SwfBytes code = constructor_code;
    SwfBytes greet_code = {0x47};
    if (greet_twice) {
        // Replaces any constructor_code passed in, so the two arguments are not meant to be
        // combined.
        code = {0xD0, 0x4F};
        CAbcWriter::U30(code, greet_name);
        code.push_back(0);
        code.push_back(0x47);
        greet_code.clear();
        // Each run of greet makes two more calls and nothing ends the recursion: 1 call, then 2,
        // 4, 8, and 1024 at the tenth level below the first.
        for (int i = 0; i < 2; ++i) {
            greet_code.insert(greet_code.end(), {0xD0, 0x4F});
            CAbcWriter::U30(greet_code, greet_name);
            greet_code.push_back(0);
        }
        greet_code.push_back(0x47);
    }
    // Empty code selects the default constructor that traces "hello", so a test cannot ask for a
    // constructor with no code at all.
    if (code.empty()) {
        code = {0xD0, 0x30, 0x5D};
        CAbcWriter::U30(code, trace);
        code.push_back(0x2C);
        CAbcWriter::U30(code, hello);
        code.push_back(0x4F);
        CAbcWriter::U30(code, trace);
        code.push_back(1);
        code.push_back(0x47);
    }
    abc.Metadata(abc.String("Meta"));
    CAbcWriter::Trait count;
    count.name = abc.QName("count");
    count.kind = 0;
    count.valueIndex = abc.Int(7);
    count.valueKind = 0x03;
    CAbcWriter::Trait method;
    method.name = greet_name;
    method.kind = 1;
    method.second = greet;
    // Refers to the block's single metadata entry, added above as number 0. The reader test
    // expects ATTR_METADATA on this trait because of it.
    method.metadata = {0};
    abc.Class(main, 0, ctor, cinit, {count, method});
    abc.Script(cinit);
    abc.Body(ctor, 1, code);
    abc.Body(greet, 2, greet_code);
    abc.Body(cinit, 1, {0x47});
    return abc.Block();
}

SwfBytes abc_movie(const SwfBytes& block)
{
    CSwfMovieWriter writer;
    writer.Version(9);
    writer.Add(SwfAbc::DoABC(block, "main"));
    // Ties the class to id 0, the movie's own timeline, which makes "Main" the root class whose
    // constructor runs.
    writer.Add(SwfTags::SymbolClass({{0, "Main"}}));
    writer.ShowFrame();
    writer.ShowFrame();
    return writer.End().Build();
}

// Joins the logged texts without a separator; the line ends in the expected strings come from the
// texts themselves.
std::string log_of(const CSwfTestHost& host)
{
    std::string all;
    for (const auto& line : host.m_vLog)
        all += line.text;
    return all;
}

TEST(Abc, ReaderKeepsPoolsMethodsTraitsAndBodies)
{
    movie_fixture f;
    swfrt::movie_def_impl* def = f.load(abc_movie(abc_block()));
    ASSERT_NE(def, nullptr);
    swfrt::abc_def* block = def->get_abc();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_method.size(), 3);
    // An ASSERT, as the lines below index the first instance and would read past an empty array.
    ASSERT_EQ(block->m_instance.size(), 1);
    EXPECT_EQ(block->m_class.size(), 1);
    EXPECT_EQ(block->m_script.size(), 1);
    EXPECT_EQ(block->m_metadata_count, 1);
    EXPECT_STREQ(block->get_multiname_name(block->m_instance[0].m_name).c_str(), "Main");
    ASSERT_EQ(block->m_instance[0].m_traits.size(), 2);
    const swfrt::traits_info& slot = block->m_instance[0].m_traits[0];
    EXPECT_EQ(slot.m_kind, swfrt::traits_info::TRAIT_SLOT);
    EXPECT_EQ(slot.m_vkind, 0x03);
    const swfrt::traits_info& method = block->m_instance[0].m_traits[1];
    EXPECT_EQ(method.m_kind, swfrt::traits_info::TRAIT_METHOD);
    EXPECT_EQ(method.m_attr, swfrt::traits_info::ATTR_METADATA);
    EXPECT_EQ(method.m_metadata.size(), 1);
    EXPECT_EQ(block->m_method[1]->get_code().size(), 1);
    EXPECT_EQ(block->m_method[2]->get_options().size(), 1);
    // No class in the block is called "Other", yet the lookup is expected to fall back to method
    // 0, the constructor of "Main".
    EXPECT_EQ(block->get_class_constructor("Other"), block->m_method[0].get_ptr());
    // Index 0 and an index far beyond the pool must both give an empty string rather than fail.
    EXPECT_EQ(block->get_string(0).length(), 0);
    EXPECT_EQ(block->get_string(999).length(), 0);
}

TEST(Abc, RootConstructorRunsAndGivesTheTraits)
{
    movie_fixture f(abc_movie(abc_block()));
    ASSERT_NE(f.clip(), nullptr);
    f.clip()->advance(0.1f);
    EXPECT_TRUE(f.host.LogContains("hello\n")) << log_of(f.host);
    swfrt::as_value count;
    ASSERT_TRUE(f.clip()->get_member("count", &count));
    EXPECT_EQ(count.to_number(), 0);
    swfrt::as_value greet;
    ASSERT_TRUE(f.clip()->get_member("greet", &greet));
    EXPECT_TRUE(greet.to_object() && greet.to_object()->is(swfrt::AS_3_FUNCTION));
}

// One constructor body and the whole log expected from running it; an empty log means that it ran
// without complaint.
struct code_case {
    SwfBytes code;
    const char* log;
};

TEST(Abc, InstructionsAndTheirLimits)
{
    // Where a case ends in 0x40, the message shows how far decoding came. In {0x24, 0xFF, 0x40}
    // the 0xFF is taken as the operand, so the log names 0x40; had it been read as an opcode, 0xFF
    // would be named. In the last case five of the six 0x80 bytes belong to the index, as an index
    // takes at most five, and the sixth is read as the next opcode.
    const code_case cases[] = {
        {{0x40}, "TODO opcode 0x40\n"},
        {{0xD0, 0x30, 0x47, 0x40}, ""},          // returnvoid ends it
        {{0x24, 0xFF, 0x40}, "TODO opcode 0x40\n"},  // pushbyte takes one byte
        {{0x30}, "TODO opcode 0x30\n"},          // nothing to pop
        {{0xD1, 0x47}, ""},                      // local count 1: registers 0 and 1
        {{0xD3}, "TODO opcode 0xD3\n"},          // register beyond the locals
        {{0x2C, 0x7F}, "TODO opcode 0x2C\n"},    // no such string
        {{0x2C}, "TODO opcode 0x2C\n"},          // operand cut off
        {{0x24}, "TODO opcode 0x24\n"},
        {{0x4F, 0x01, 0x05}, "TODO opcode 0x4F\n"},  // five arguments on an empty stack
        {{0x66, 0x01}, "TODO opcode 0x66\n"},
        {{0x68, 0x01}, "TODO opcode 0x68\n"},
        {{0x49, 0x00}, "TODO opcode 0x49\n"},
        {{0xD0, 0x49, 0x00, 0x47}, ""},
        {{0x21, 0xD0}, "TODO opcode 0x21\n"},
        {{0x60, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, "TODO opcode 0x80\n"},  // getlex of a huge index, then 0x80
    };
    for (const code_case& c : cases) {
        movie_fixture f(abc_movie(abc_block(c.code)));
        // The constructor runs in the advance below, not while loading, so this drops only what
        // was logged before it.
        f.host.ClearLog();
        f.clip()->advance(0.1f);
        // Compares the complete log, so an additional message fails the case too. The first opcode
        // is printed to tell which case it was.
        EXPECT_EQ(log_of(f.host), c.log) << static_cast<int>(c.code[0]);
    }
}

TEST(Abc, CallsThatBranchAtEveryLevelStopAtTheRunsBudget)
{
    movie_fixture f(abc_movie(abc_block({}, true)));
    ASSERT_NE(f.clip(), nullptr);
    f.host.ClearLog();
    f.clip()->advance(0.1f);
    // A limit on depth alone would not be enough, since the number of calls doubles with each
    // level; the run as a whole has to be stopped.
    EXPECT_TRUE(f.host.LogContains("it is stopped")) << log_of(f.host);
}

TEST(Abc, Vu30Decoding)
{
    struct vu_case {
        std::vector<uint8_t> bytes;
        int value;
        int taken;
    };
    // Each byte gives its low seven bits, lowest group first, and a set top bit means that another
    // byte follows. So 0x80 0x01 is 0 + (1 << 7) = 128. Four 0xFF bytes fill 28 bits and 0x0F the
    // upper four, which sets all 32 bits and reads as -1. The last case must stop at the end
    // pointer, with both bytes counted as taken.
    const vu_case cases[] = {
        {{0x05}, 5, 1},
        {{0x80, 0x01}, 128, 2},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, -1, 5},
        {{0x80, 0x80}, 0, 2},  // cut short at the end
    };
    for (const vu_case& c : cases) {
        int value = 0;
        const int taken = swfrt::read_vu30(value, c.bytes.data(), c.bytes.data() + c.bytes.size());
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(taken, c.taken);
    }
}

TEST(Abc, DamagedBlocksLoad)
{
    const SwfBytes good = abc_block();
    // Every cut of the block, and huge counts in place of the first pool's.
    for (size_t cut = 0; cut < good.size(); cut += 3) {
        movie_fixture f;
        SwfBytes part(good.begin(), good.begin() + static_cast<long>(cut));
        // A damaged block must not cost the movie: load still returns a definition, even for cut
        // 0, where the block is empty.
        EXPECT_NE(f.load(abc_movie(part)), nullptr) << cut;
    }
    // The last five bytes are the count, the same ones that Vu30Decoding reads as -1, and no
    // entries follow them.
    SwfBytes huge = {16, 0, 46, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    movie_fixture f;
    swfrt::movie_def_impl* def = f.load(abc_movie(huge));
    ASSERT_NE(def, nullptr);
    ASSERT_NE(def->get_abc(), nullptr);
    // The pool must not be sized by the claimed count, which the few bytes of this block could
    // never fill.
    EXPECT_LE(def->get_abc()->m_integer.size(), 16);

    // A body for a method that does not exist is skipped.
    CAbcWriter abc;
    // No method was added to this writer, so the block declares 0 methods and index 5 is out of
    // range; the message expected below names both numbers.
    abc.Body(5, 1, {0x47});
    movie_fixture g;
    ASSERT_NE(g.load(abc_movie(abc.Block())), nullptr);
    EXPECT_TRUE(g.host.LogContains("abc: method body for method 5 of 0 skipped\n"));
}

} // namespace
} // namespace swfrt_test
