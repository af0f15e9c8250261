// The collector as movie scripts meet it: what a script can still reach
// survives the root's collections, and what it cannot is given back when
// the player ends.
#include <gtest/gtest.h>

#include "Utils/GameAlloc.h"
#include "avm1_fixture.h"
#include "avm1_script.h"
#include "swf/swfrt_event_id.h"

namespace swfrt_test {
namespace {

// Frame 0 builds the objects, frame 1 traces what it reads through them
// and stops.
SwfBytes two_frame_movie(const std::string& build, const std::string& read)
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::DoAction(Avm1(build)));
    writer.ShowFrame();
    writer.Add(SwfTags::DoAction(Avm1(read + "stop\n")));
    writer.ShowFrame();
    return writer.End().Build();
}

// One collection as the root runs it.
void collect(movie_fixture& f)
{
    f.owner->set_as_garbage();
    f.clip()->alive();
    f.owner->clear_garbage();
}

const float k_frame = 1.0f / 30.0f;

// Objects reached only through an edge that is not a member: a function's
// prototype value (every script function shares the player's prototype
// object) and the environment's global registers.
struct reach_row {
    const char* edge;
    const char* build;
    const char* read;
};

const reach_row k_reach_rows[] = {
    {"prototype value",
     "func \"Cls\" {\n}\n"
     "push_data \"Cls\"\nget_var\npush_data \"prototype\"\nget_member\n"
     "push_data \"x\" 0 \"Object\"\nswfnew\nset_member\n"
     "push_data \"Cls\"\nget_var\npush_data \"prototype\"\nget_member\npush_data \"x\"\nget_member\n"
     "push_data \"self\" \"Cls\"\nget_var\npush_data \"prototype\"\nget_member\npush_data \"x\"\nget_member\nset_member\n"
     "push_data \"Cls\"\nget_var\npush_data \"prototype\"\nget_member\npush_data \"x\"\nget_member\n"
     "push_data \"tag\" \"proto\"\nset_member\n",
     "push_data \"Cls\"\nget_var\npush_data \"prototype\"\nget_member\npush_data \"x\"\nget_member\n"
     "push_data \"self\"\nget_member\npush_data \"tag\"\nget_member\ntrace\n"},
    {"global register",
     "push_data 0 \"Object\"\nswfnew\nstore_register 1\npop\n"
     "push_data r:1 \"me\" r:1\nset_member\n"
     "push_data r:1 \"tag\" \"register\"\nset_member\n",
     "push_data r:1 \"me\"\nget_member\npush_data \"tag\"\nget_member\ntrace\n"},
};

TEST(CollectorScripts, ObjectsReachedOnlyThroughOtherEdgesSurviveCollections)
{
    for (const reach_row& row : k_reach_rows) {
        SCOPED_TRACE(row.edge);
        avm1_fixture f(two_frame_movie(row.build, row.read));
        f.movie_root->advance(k_frame, false);  // frame 0, and the first collection
        for (int i = 0; i < 10; ++i)
            collect(f);
        f.movie_root->advance(k_frame, false);
        const std::vector<std::string> lines = traces(f.host);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0], "undefined\n");
    }
}

// A class's method: the shared prototype holds the method, the method's
// prototype value is the shared prototype. Ending the player returns every
// byte; with the cycle left standing the sanitizer build reports the leak.
TEST(CollectorScripts, ClassMethodCyclesAreFreedWhenThePlayerEnds)
{
    // The event names are made on first use and kept until the host's
    // shut-down: none before, none after.
    swfrt::clear_standard_fnames();
    const int swf_bytes = GetSWFMemoryUsage();
    const int blocks = GetMemoryBlockCount();
    {
        avm1_fixture f(two_frame_movie("func \"A\" {\n}\n"
                                       "push_data \"A\"\nget_var\npush_data \"prototype\"\nget_member\n"
                                       "push_data \"m\"\nfunc \"\" {\n}\nset_member\n"
                                       "push_data \"a\" 0 \"A\"\nswfnew\nset_var\n",
                                       "push_data \"a\"\nget_var\npush_data \"m\"\nget_member\ntype_of\ntrace\n"));
        f.movie_root->advance(k_frame, false);
        collect(f);
        f.movie_root->advance(k_frame, false);
        EXPECT_EQ(traces(f.host), (std::vector<std::string>{"function\n"}));
    }
    swfrt::clear_standard_fnames();
    EXPECT_EQ(GetSWFMemoryUsage(), swf_bytes);
    EXPECT_EQ(GetMemoryBlockCount(), blocks);
}

// Cycles a movie's scripts make through clips, functions, scopes and
// prototypes, still standing when the player ends: every byte comes back
// (the sanitizer build reports any object left behind).
struct ending_row {
    const char* graph;
    std::string build;
    std::string read;
    const char* trace;
};

TEST(CollectorScripts, EveryCycleIsFreedWhenThePlayerEnds)
{
    using namespace script;
    const ending_row rows[] = {
        {"a clip and an object holding each other and the root",
         statement(call(var("_root"), "createEmptyMovieClip", {str("e"), lit("3")})) +
             set_var("o", make_global("Object")) + set_member(var("o"), "clip", var("e")) +
             set_member(var("e"), "o", var("o")) + set_member(var("e"), "up", var("_root")),
         member(member(var("o"), "clip"), "_name"), "e\n"},
        {"a function and its scope",
         set_var("f", "func \"\" {\n}\n") + set_member(var("f"), "o", make_global("Object")) +
             set_member(member(var("f"), "o"), "f", var("f")),
         member(member(var("f"), "o"), "f") + "type_of\n", "function\n"},
        {"a constructor, its prototype and an instance",
         "func \"C\" {\n}\n" + set_member(member(var("C"), "prototype"), "c", var("C")) +
             set_var("o", make_global("C")) + set_member(member(var("C"), "prototype"), "o", var("o")),
         member(var("o"), "c") + "type_of\n", "function\n"},
        {"an array holding itself and a clip",
         set_var("a", make_global("Array")) + statement(call(var("a"), "push", {var("a")})) +
             statement(call(var("a"), "push", {var("_root")})),
         member(var("a"), "length"), "2\n"},
    };
    for (const ending_row& row : rows) {
        SCOPED_TRACE(row.graph);
        swfrt::clear_standard_fnames();
        const int swf_bytes = GetSWFMemoryUsage();
        const int blocks = GetMemoryBlockCount();
        {
            avm1_fixture f(two_frame_movie(row.build, row.read + "trace\n"));
            f.movie_root->advance(k_frame, false);
            f.movie_root->advance(k_frame, false);
            EXPECT_EQ(traces(f.host), (std::vector<std::string>{row.trace}));
        }
        swfrt::clear_standard_fnames();
        EXPECT_EQ(GetSWFMemoryUsage(), swf_bytes);
        EXPECT_EQ(GetMemoryBlockCount(), blocks);
    }
}

// A long chain of objects reached through prototype parents: marking it
// must not recurse once per link.
TEST(CollectorScripts, LongChainsAreMarkedWithoutRecursion)
{
    avm1_fixture f;
    swfrt::player* owner = f.owner.get_ptr();
    swfrt::smart_ptr<swfrt::as_object> head(new (swf::MEMHINT_DEFAULT) swfrt::as_object(owner));
    swfrt::as_object* link = head.get_ptr();
    for (int i = 0; i < 200000; ++i) {
        auto* next = new (swf::MEMHINT_DEFAULT) swfrt::as_object(owner);
        link->set_proto(next);
        link = next;
    }
    link->set_member("tag", swfrt::as_value("end"));
    f.clip()->set_member("head", swfrt::as_value(head.get_ptr()));
    collect(f);
    // The last link stays with its member (read from its own table: a
    // lookup through the whole chain would recurse once per link).
    const swfrt::as_value* tag = link->m_members.get_ptr("tag");
    ASSERT_NE(tag, nullptr);
    EXPECT_STREQ(tag->to_string(), "end");
    EXPECT_GT(owner->get_heap_size(), 200000);
    // Unlinked before the player ends: a chain this long would otherwise be
    // destroyed link by link inside one destructor call.
    swfrt::smart_ptr<swfrt::as_object> at = head;
    while (at) {
        swfrt::smart_ptr<swfrt::as_object> next(at->get_proto());
        at->set_proto(nullptr);
        at = next;
    }
}

} // namespace
} // namespace swfrt_test
