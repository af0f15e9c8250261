/*
 * Checks how as_environment looks up and assigns names, walks target paths, and keeps its value
 * stack, registers and references, plus two helpers for URLs. The Variables fixture builds a movie
 * with a clip inside it and makes that clip the target, so a test can plant one name in several
 * places and see which is found. Reads go through the fixture's with stack, then the locals, the
 * target and the global object. Tests outside the fixture need no movie and, where they need an
 * environment, use one without a player. Barriers in the local frames separate a called function
 * from its caller, and several tests depend on adding them between two locals of the same name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "swf_movie_fixture.h"
#include "swfrt_object_test_support.h"

namespace swfrt_test {
namespace {

// The split falls at the last colon or dot: "a:b:c" gives "a:b" and "c". A slash just before the
// colon is dropped from the target, so "a/:x" gives "a", but a lone "/" stays because it is the
// whole target. A slash by itself splits nothing, which is why "a/b" is no variable path.
TEST(Environment, ParsePath)
{
    struct row {
        const char* path;
        bool split;
        const char* target;
        const char* variable;
    };
    const row rows[] = {
        {"/a/b:x", true, "/a/b", "x"}, {"a.b.x", true, "a.b", "x"}, {"a/:x", true, "a", "x"},
        {":x", true, "", "x"},         {"/:x", true, "/", "x"},     {"a:b:c", true, "a:b", "c"},
        {"_root.x", true, "_root", "x"}, {"x", false, "", ""},      {"a/b", false, "", ""},
    };
    // Both output strings are new for each row, so a result left over from the row before cannot
    // satisfy the comparison.
    for (const row& r : rows) {
        SCOPED_TRACE(r.path);
        swfrt::vx_string target, variable;
        EXPECT_EQ(as_environment::parse_path(r.path, &target, &variable), r.split);
        // For paths that do not split, just the return value is checked; what the output strings
        // then hold is left open.
        if (r.split) {
            EXPECT_STREQ(target.c_str(), r.target);
            EXPECT_STREQ(variable.c_str(), r.variable);
        }
    }
}

// m_root and m_clip are plain pointers that keep nothing alive. The clip is held by the member
// "clip" of the root movie and, while it is the target, by the environment too.
class Variables : public with_standard_tables {
protected:
    void SetUp() override
    {
        with_standard_tables::SetUp();
        m_movie = std::make_unique<movie_fixture>(empty_movie());
        m_player = m_movie->owner;
        m_root = m_movie->clip();
        // The root movie gets a global name that the clip itself lacks, so a path starting with
        // "rootclip" can be resolved from the global object alone.
        m_player->get_global()->set_member("rootclip", as_value(m_root));
        m_clip = make<test_clip>(m_player);
        m_root->set_member("clip", as_value(m_clip));
        m_env = std::make_unique<as_environment>(m_player);
        m_env->set_target(m_clip);
    }
    // Undoes SetUp from the back. The environment goes first because it holds references to its
    // target and to values in its locals; the fixture's own player reference goes next so that it
    // does not outlast the movie, and the tables go last.
    void TearDown() override
    {
        m_env.reset();
        m_player = nullptr;
        m_movie.reset();
        with_standard_tables::TearDown();
    }
    // Reads through m_with, so an object pushed there takes part in later reads. An unknown name
    // comes back as the text "undefined". The std::string is complete before the temporary value
    // is destroyed.
    std::string read(const char* path) { return m_env->get_variable(path, m_with).to_string(); }

    std::unique_ptr<movie_fixture> m_movie;
    smart_ptr<player> m_player;
    as_object* m_root = nullptr;
    as_object* m_clip = nullptr;
    std::unique_ptr<as_environment> m_env;
    swfrt::array<with_stack_entry> m_with;
};

// Every new "x" is planted in a place that is asked earlier than the ones before it, and the old
// ones stay where they are. A changed answer therefore shows precedence: global, target, a
// caller's local, the current call's local, then the with object.
TEST_F(Variables, LookupOrder)
{
    as_object* with_object = make<as_object>(m_player);
    m_player->get_global()->set_member("x", as_value("global"));
    EXPECT_EQ(read("x"), "global");
    m_clip->set_member("x", as_value("target"));
    EXPECT_EQ(read("x"), "target");
    m_env->add_local("x", as_value("caller local"));
    m_env->add_frame_barrier();
    EXPECT_EQ(read("x"), "caller local");  // through the barrier
    m_env->add_local("x", as_value("local"));
    EXPECT_EQ(read("x"), "local");
    with_object->set_member("x", as_value("with"));
    m_with.push_back(with_stack_entry(with_object, 100));
    EXPECT_EQ(read("x"), "with");
    EXPECT_EQ(read("nowhere"), "undefined");

    // A standard name comes before a global of that name, after a member of
    // the target.
    m_player->get_global()->set_member("_root", as_value("global"));
    EXPECT_EQ(m_env->get_variable("_root", m_with).to_object(), m_root);
    // The member is stored as "_ROOT" and found as "_root", so it hides the standard name even
    // though the letter case differs.
    m_clip->set_member("_ROOT", as_value("target"));
    EXPECT_EQ(read("_root"), "target");
}

TEST_F(Variables, StandardNames)
{
    EXPECT_EQ(m_env->get_variable("this", m_with).to_object(), m_clip);
    EXPECT_EQ(m_env->get_variable("_root", m_with).to_object(), m_root);
    // The upper-case spelling shows that standard names are matched without regard to case, unlike
    // locals.
    EXPECT_EQ(m_env->get_variable("_LEVEL0", m_with).to_object(), m_root);
    EXPECT_EQ(m_env->get_variable("_global", m_with).to_object(), m_player->get_global());
    // A local named this wins.
    m_env->add_local("this", as_value("mine"));
    EXPECT_EQ(read("this"), "mine");
}

TEST_F(Variables, LocalsAreCaseSensitiveMembersAreNot)
{
    m_env->add_local("x", as_value(1));
    // The local "x" does not match "X", and neither the target nor the global object has such a
    // member, so the search runs through to undefined.
    EXPECT_EQ(read("X"), "undefined");
    m_clip->set_member("Speed", as_value(3));
    EXPECT_EQ(read("speed"), "3");
}

TEST_F(Variables, SetLocalStaysInTheCurrentCall)
{
    m_env->add_local("x", as_value("caller"));
    // One slot is in use here: the caller's "x" at index 0. The barrier takes index 1, and the
    // callee's "x" takes index 2.
    const int caller_frames = m_env->get_local_frame_count();
    m_env->add_frame_barrier();
    EXPECT_EQ(read("x"), "caller");
    m_env->set_local("x", as_value("callee"));  // a new local, not the caller's
    EXPECT_EQ(read("x"), "callee");
    EXPECT_EQ(m_env->find_local("x", false), m_env->get_local_frame_count() - 1);
    m_env->set_local("x", as_value("again"));  // now found in this call
    // The second set_local overwrote slot 2 instead of adding one, so the count is still 1 + 2 =
    // 3.
    EXPECT_EQ(m_env->get_local_frame_count(), caller_frames + 2);
    m_env->declare_local("x");  // keeps its value
    EXPECT_EQ(read("x"), "again");
    // No "y" exists in this call, so declaring it appends a slot, and its index is the count less
    // one.
    m_env->declare_local("y");
    EXPECT_EQ(m_env->find_local("y", false), m_env->get_local_frame_count() - 1);

    // add_local never searches: the newer slot wins.
    m_env->add_local("x", as_value("newer"));
    EXPECT_EQ(read("x"), "newer");

    // Cutting the frames back to the saved count removes the barrier and the callee's locals in
    // one step, which uncovers the caller's "x" with its value untouched.
    m_env->set_local_frame_count(caller_frames);  // the call returns
    EXPECT_EQ(read("x"), "caller");
    EXPECT_EQ(m_env->find_local("", true), -1);  // barriers are no variables
}

// The steps build on each other: the local "b", the barrier and the with object stay in place for
// the later assignments. Unlike set_local, set_variable reaches a caller's local instead of making
// a new one.
TEST_F(Variables, SetVariableRaw)
{
    // No local, a target: the target's member.
    m_env->set_variable("a", as_value(1), m_with);
    EXPECT_TRUE(m_clip->m_members.get_ptr("a") != nullptr);
    // A local of a calling function is assigned through the barrier.
    m_env->add_local("b", as_value(1));
    m_env->add_frame_barrier();
    m_env->set_variable("b", as_value(2), m_with);
    // Slot 0 is inspected directly. Reading by name could not tell a changed caller's slot from a
    // new local that hides it.
    EXPECT_EQ(m_env->m_local_frames[0].m_value.to_number(), 2);
    // The with object that has the name gets it.
    as_object* with_object = make<as_object>(m_player);
    // The member has to exist beforehand, since a with object receives an assignment just for a
    // name it already has.
    with_object->set_member("c", as_value(0));
    m_with.push_back(with_stack_entry(with_object, 0));
    m_env->set_variable("c", as_value(3), m_with);
    EXPECT_EQ(with_object->m_members.get_ptr("c")->to_number(), 3);
    // Without a target: a new local.
    m_env->set_target(nullptr);
    m_env->set_variable("d", as_value(4), m_with);
    EXPECT_GE(m_env->find_local("d", false), 0);
}

TEST_F(Variables, PathsReadAndWriteMembersOfTargets)
{
    log_lines log;
    as_object* inner = make<test_clip>(m_player);
    m_clip->set_member("inner", as_value(inner));
    as_object* data = make<as_object>(m_player);
    m_clip->set_member("data", as_value(data));

    // Without a leading slash the target part is resolved from the current target; the next
    // assignment, "/clip/inner:y", reaches the same clip starting at the root movie.
    m_env->set_variable("inner:x", as_value(7));
    EXPECT_EQ(inner->m_members.get_ptr("x")->to_number(), 7);
    m_env->set_variable("/clip/inner:y", as_value(8));
    EXPECT_EQ(inner->m_members.get_ptr("y")->to_number(), 8);
    m_env->set_variable("data.x", as_value(9));  // data is no display object
    EXPECT_EQ(data->m_members.get_ptr("x"), nullptr);
    m_env->set_variable(":z", as_value(10));  // the target itself
    EXPECT_EQ(m_clip->m_members.get_ptr("z")->to_number(), 10);

    // The value is stored directly because assigning through the path had no effect on this plain
    // object. Reading by path has no such limit.
    data->set_member("x", as_value("plain"));
    EXPECT_EQ(read("data.x"), "plain");  // reads work on any object
    EXPECT_EQ(read("inner.x"), "7");
    // Not found from the target: resolved from the global object instead.
    m_root->set_member("far", as_value("away"));
    EXPECT_EQ(read("rootclip.far"), "away");
    // Neither the target nor the global object knows "missing", so both attempts fail and the read
    // gives undefined.
    EXPECT_EQ(read("missing.x"), "undefined");
}

// The overload taking a value resolves text from the clip passed as its second argument and leaves
// the target alone when it can't use the value. The overload taking an object pointer behaves
// differently: a plain object there clears the target.
TEST_F(Variables, SetTarget)
{
    as_object* inner = make<test_clip>(m_player);
    m_clip->set_member("inner", as_value(inner));
    as_object* plain = make<as_object>(m_player);
    m_clip->set_member("plain", as_value(plain));

    m_env->set_target(as_value("inner"), m_clip);
    EXPECT_EQ(m_env->get_target(), inner);
    m_env->set_target(as_value(""), m_clip);  // back to the starting target
    EXPECT_EQ(m_env->get_target(), m_clip);
    m_env->set_target(as_value("plain"), m_clip);  // no display object
    EXPECT_EQ(m_env->get_target(), m_clip);
    m_env->set_target(as_value(inner), m_clip);
    EXPECT_EQ(m_env->get_target(), inner);
    // A number is neither a path nor an object, so the previous target, inner, stays.
    m_env->set_target(as_value(5), m_clip);
    EXPECT_EQ(m_env->get_target(), inner);
    m_env->set_target(plain);
    EXPECT_EQ(m_env->get_target(), nullptr);  // not a display object
}

TEST(Environment, StackAccessStaysInBounds)
{
    as_environment env;
    // Popping an empty stack is allowed and yields undefined.
    EXPECT_TRUE(env.pop().is_undefined());
    env.push(as_value(1));
    env.push(as_value(2));
    // top counts down from the newest value and bottom counts up from the oldest, so with two
    // values top(1) and bottom(0) are the same slot.
    EXPECT_EQ(env.top(0).to_number(), 2);
    EXPECT_EQ(env.top(1).to_number(), 1);
    EXPECT_TRUE(env.top(2).is_undefined());
    env.top(5) = as_value(9);  // a write outside goes nowhere
    EXPECT_TRUE(env.top(5).is_undefined());
    EXPECT_EQ(env.bottom(0).to_number(), 1);
    EXPECT_TRUE(env.bottom(-1).is_undefined());
    // A negative count removes nothing, and a count beyond the size, 10 with two values left, just
    // empties the stack.
    env.drop(-3);
    EXPECT_EQ(env.stack_size(), 2);
    env.drop(10);
    EXPECT_EQ(env.stack_size(), 0);
    EXPECT_EQ(env.get_top_index(), -1);
}

TEST(Environment, ArgumentsOfACall)
{
    as_environment env;
    // Arguments are pushed from the last to the first. The top index is 1, so argument 0 is read
    // from slot 1 and argument 1 from slot 0.
    env.push(as_value("second"));
    env.push(as_value("first"));
    as_value result;
    fn_call call(&result, nullptr, nullptr, &env, 2, env.get_top_index());
    EXPECT_EQ(text_of(call.arg(0)), "first");
    EXPECT_EQ(text_of(call.arg(1)), "second");
    EXPECT_TRUE(call.arg(2).is_undefined());
    EXPECT_TRUE(call.arg(-1).is_undefined());
    // The claimed count of 5 lets index 3 pass the count check, but 1 - 3 = -2 lies below the
    // stack, so the stack bounds have to be checked as well.
    fn_call overstated(&result, nullptr, nullptr, &env, 5, env.get_top_index());
    EXPECT_TRUE(overstated.arg(3).is_undefined());  // beyond the stack
    fn_call literal(&result, nullptr, nullptr, &env, -1, -1);
    EXPECT_TRUE(literal.arg(0).is_undefined());
    // Without an environment there is no stack to read and no player to ask, and both accessors
    // have to cope with that.
    fn_call no_env(&result, nullptr, nullptr, nullptr, 1, 0);
    EXPECT_TRUE(no_env.arg(0).is_undefined());
    EXPECT_EQ(no_env.get_player(), nullptr);
}

// Register numbers count within the innermost block, and access outside it is dropped or reads
// undefined. Blocks nest like calls: pushing one hides the caller's registers and popping it
// brings them back.
TEST(Environment, RegistersAreChecked)
{
    log_lines log;
    as_environment env;
    EXPECT_TRUE(env.get_register(0).is_undefined());
    EXPECT_TRUE(log.contains("get_register[0] -- register out of bounds!"));
    env.set_register(0, as_value(1));  // no block: dropped
    EXPECT_TRUE(log.contains("set_register[0] -- register out of bounds!"));

    env.push_register_block(3);  // the caller's registers
    env.set_register(0, as_value("caller0"));
    env.set_register(2, as_value("caller2"));
    env.push_register_block(2);  // the callee's
    env.set_register(0, as_value("callee0"));
    env.set_register(1, as_value("callee1"));
    EXPECT_EQ(text_of(env.get_register(1)), "callee1");
    EXPECT_TRUE(env.get_register(2).is_undefined());  // not into the caller's block
    EXPECT_TRUE(env.get_register(-1).is_undefined());
    // The two blocks hold five registers together, yet 4 is outside the callee's two, so the write
    // is dropped. The reads after the pop confirm that the caller's values survived.
    env.set_register(4, as_value("lost"));
    env.pop_register_block();
    EXPECT_EQ(text_of(env.get_register(0)), "caller0");
    EXPECT_EQ(text_of(env.get_register(2)), "caller2");
    env.pop_register_block();
    env.pop_register_block();  // one too many: nothing
    EXPECT_EQ(env.m_local_register.size(), 0);

    // Global registers work although no local block is left. Index 3 is the last one accepted; a
    // store to 4 is lost.
    env.set_global_register(3, as_value(33));
    EXPECT_EQ(env.get_global_register(3).to_number(), 33);
    env.set_global_register(4, as_value(44));
    EXPECT_TRUE(env.get_global_register(4).is_undefined());
    EXPECT_TRUE(env.get_global_register(-1).is_undefined());
}

TEST(Environment, ClearRefsCutsEveryHold)
{
    smart_ptr<as_object> doomed(make<as_object>(nullptr));
    smart_ptr<as_object> holder(make<as_object>(nullptr));
    holder->set_member("ref", as_value(doomed.get_ptr()));
    as_environment env;
    env.set_target(doomed);
    env.push(as_value(doomed.get_ptr()));
    env.push(as_value(holder.get_ptr()));
    env.add_local("l", as_value(doomed.get_ptr()));
    env.set_global_register(1, as_value(doomed.get_ptr()));
    env.push_register_block(1);
    env.set_register(0, as_value(doomed.get_ptr()));
    // Seven references: the local smart pointer, the holder's member, the target, the stack, the
    // local variable, the global register and the local register. The holder's reference is
    // indirect, so clearing has to follow objects found on the stack.
    EXPECT_EQ(doomed->get_ref_count(), 7);
    as_object_set visited;
    env.clear_refs(&visited, doomed);
    // What remains is the smart pointer of this test.
    EXPECT_EQ(doomed->get_ref_count(), 1);
    EXPECT_TRUE(env.m_stack[0].is_undefined());
    EXPECT_TRUE(holder->m_members.get_ptr("ref")->is_undefined());
}

TEST(Environment, FullUrlAndFileType)
{
    struct url_row {
        const char* base;
        const char* url;
        const char* full;
    };
    // The base is simply put in front, so it must bring its own slash. A URL with a drive letter
    // or a leading slash counts as absolute and is kept as it is.
    const url_row urls[] = {
        {"data/", "menu.swf", "data/menu.swf"},
        {"data", "menu.swf", "datamenu.swf"},  // no separator is added
        {"data/", "c:/x.swf", "c:/x.swf"},
        {"data/", "/abs/x.swf", "/abs/x.swf"},
        {"", "x", "x"},
    };
    for (const url_row& r : urls)
        EXPECT_STREQ(get_full_url(r.base, r.url).c_str(), r.full) << r.url;

    struct type_row {
        const char* url;
        int type;
    };
    // The type follows from the ending, whatever its letter case. ".swf" has nothing before the
    // dot and "a.swf?x" does not end in the extension, so both give 0, as an unknown ending does.
    const type_row types[] = {
        {"a.swf", 1}, {"MENU.SWF", 1}, {"p.jpg", 2}, {"m.3DS", 3}, {".swf", 0},
        {"a.swf?x", 0}, {"a.png", 0},  {"", 0},
    };
    for (const type_row& r : types)
        EXPECT_EQ(get_file_type(r.url), r.type) << r.url;
}

} // namespace
} // namespace swfrt_test
