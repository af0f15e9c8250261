/*
 * Checks the object model: members, watchers, getter and setter properties, prototypes, target
 * paths, events and conversions. The fixture supplies a noting_object without a player; tests that
 * need a player or a root movie make their own. A store passes through the watcher first, whose
 * result is what gets stored, while notify_set_member receives the value the caller gave. Native
 * routines are run through call_native, which lays out the argument stack, and record_call notes
 * this and the arguments in the shared g_record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "swf/swfrt_event_id.h"
#include "swf_movie_fixture.h"
#include "swfrt_object_test_support.h"

namespace swfrt_test {
namespace {

// Records what notify_set_member saw.
class noting_object : public as_object {
public:
    explicit noting_object(player* owner) : as_object(owner) {}
    // Kept as "name=value" text in the order of the stores, so a test can look at the latest one.
    void notify_set_member(const vx_stringi& name, const as_value& value) override
    {
        m_notes.push_back(std::string(name.c_str()) + "=" + value.to_string());
    }
    std::vector<std::string> m_notes;
};

// A function that passes for a script function (class id 5).
class fake_script_function : public as_function {
public:
    explicit fake_script_function(player* owner) : as_function(owner) { set_this_redirect(this); }
    bool is(int class_id) const override
    {
        return class_id == AS_S_FUNCTION || class_id == AS_FUNCTION || class_id == AS_OBJECT;
    }
    void operator()(const fn_call& call) override { record_call(call); }
};

// enumerate pushes the names on a stack and they are popped from the top, so they come out in
// reverse. A test that expects several names sorts them first.
std::vector<std::string> enumerated(as_object* object)
{
    as_environment env;
    object->enumerate(&env);
    std::vector<std::string> names;
    while (env.stack_size() > 0)
        names.push_back(env.pop().to_string());
    return names;
}

// Calls a native routine the way the interpreter does: arguments pushed
// from the last to the first.
as_value call_native(as_c_function_ptr routine, as_object* this_ptr, std::vector<as_value> args,
                     player* owner = nullptr)
{
    // The environment carries the player to the routine; by default there is none. With two
    // arguments the second is pushed first, so argument 0 is at the top index, 1.
    as_environment env(owner);
    for (int i = static_cast<int>(args.size()) - 1; i >= 0; --i)
        env.push(args[i]);
    as_value result;
    const as_value this_value(this_ptr);
    routine(fn_call(&result, this_ptr, &this_value, &env, static_cast<int>(args.size()), env.get_top_index()));
    return result;
}

class ObjectModel : public with_standard_tables {
protected:
    void SetUp() override
    {
        with_standard_tables::SetUp();
        g_record.reset();
        m_object = make<noting_object>(nullptr);
    }
    smart_ptr<noting_object> m_object;
};

TEST_F(ObjectModel, MembersIgnoreLetterCase)
{
    m_object->set_member("Width", as_value(120));
    as_value out;
    for (const char* name : {"Width", "width", "WIDTH", "wIdTh"}) {
        // Cleared before each spelling, so a value from the previous lookup can't pass for a
        // match.
        out.set_undefined();
        EXPECT_TRUE(m_object->get_member(name, &out)) << name;
        EXPECT_EQ(out.to_number(), 120) << name;
    }
    m_object->set_member("WIDTH", as_value(5));  // the same member
    EXPECT_EQ(m_object->m_members.size(), 1);
    EXPECT_TRUE(m_object->get_member("width", &out));
    EXPECT_FALSE(m_object->get_member("height", &out));
    EXPECT_EQ(out.to_number(), 5);  // a failed lookup leaves out alone
}

// The table of built-in methods is asked before the object's own members. Storing under such a
// name succeeds, but the stored value can't be reached by get_member until the table is cleared.
TEST_F(ObjectModel, BuiltInMethodsShadowMembers)
{
    m_object->set_member("watch", as_value("mine"));
    as_value out;
    ASSERT_TRUE(m_object->get_member("watch", &out));
    ASSERT_TRUE(out.to_function() && out.to_function()->is(AS_C_FUNCTION));
    EXPECT_EQ(static_cast<as_c_function*>(out.to_function())->m_func, as_object_watch);
    EXPECT_EQ(text_of(*m_object->m_members.get_ptr("watch")), "mine");  // still stored
    clear_standard_method_map();
    ASSERT_TRUE(m_object->get_member("watch", &out));
    EXPECT_EQ(text_of(out), "mine");
}

// The prototype has a place of its own outside the member table. It is therefore not counted or
// enumerated, and asking for it succeeds even when nothing has been set.
TEST_F(ObjectModel, PrototypeIsNotAMember)
{
    as_object* proto = make<as_object>(nullptr);
    m_object->set_member("prototype", as_value(proto));
    EXPECT_EQ(m_object->m_members.size(), 0);
    as_value out;
    ASSERT_TRUE(m_object->get_member("PROTOTYPE", &out));
    EXPECT_EQ(out.to_object(), proto);
    EXPECT_TRUE(enumerated(m_object).empty());

    as_value fresh;
    smart_ptr<as_object> other(make<as_object>(nullptr));
    EXPECT_TRUE(other->get_member("prototype", &fresh));  // found, undefined
    EXPECT_TRUE(fresh.is_undefined());
}

// A watcher receives the name, the old value, the new value and the user data, in that order.
void double_it(const fn_call& fn)
{
    record_call(fn);
    *fn.result = as_value(fn.arg(2).to_number() * 2);  // the new value
}

// Returning the old value undoes the assignment, since the result is what gets stored.
void keep_old(const fn_call& fn)
{
    record_call(fn);
    *fn.result = fn.arg(1);
}

TEST_F(ObjectModel, WatcherSeesNameOldNewAndUserDataAndItsResultIsStored)
{
    m_object->set_member("speed", as_value(1));
    as_value watcher(double_it);
    // Registered as "SPEED" and triggered by "speed": watches ignore letter case, and the watcher
    // is told the spelling used in the assignment.
    ASSERT_TRUE(m_object->watch("SPEED", watcher.to_function(), as_value("data")));
    m_object->set_member("speed", as_value(21));
    // Storing the watcher's result does not call the watcher again, or the count would be higher.
    ASSERT_EQ(g_record.calls, 1);
    EXPECT_EQ(g_record.args, (std::vector<std::string>{"speed", "1", "21", "data"}));
    EXPECT_EQ(g_record.this_ptr, m_object.get_ptr());
    as_value out;
    m_object->get_member("speed", &out);
    // 21 was assigned and the watcher doubled it.
    EXPECT_EQ(out.to_number(), 42);
    // notify_set_member still gets the value the caller gave.
    EXPECT_EQ(m_object->m_notes.back(), "speed=21");

    // A watch on a member that does not exist yet: old is undefined.
    m_object->watch("fresh", watcher.to_function(), as_value());
    m_object->set_member("fresh", as_value(3));
    EXPECT_EQ(g_record.args[1], "undefined");
    m_object->get_member("fresh", &out);
    EXPECT_EQ(out.to_number(), 6);
}

TEST_F(ObjectModel, ReadOnlyMemberStaysWhileWatcherAndNotifyStillRun)
{
    as_value locked(10);
    // The flag travels with the value, so the first store creates the member and locks it at once.
    locked.set_flags(AS_READ_ONLY);
    m_object->set_member("locked", locked);
    as_value watcher(double_it);
    m_object->watch("locked", watcher.to_function(), as_value());
    m_object->set_member("locked", as_value(50));
    EXPECT_EQ(g_record.calls, 1);
    EXPECT_EQ(m_object->m_notes.back(), "locked=50");
    as_value out;
    m_object->get_member("locked", &out);
    // The watcher answered 100 for the assigned 50, but its result is dropped because the member
    // is read-only.
    EXPECT_EQ(out.to_number(), 10);
}

TEST_F(ObjectModel, WatchAndUnwatch)
{
    as_value first(double_it);
    as_value second(keep_old);
    // A null function is refused and registers nothing, which the failing unwatch below confirms.
    EXPECT_FALSE(m_object->watch("x", nullptr, as_value()));
    EXPECT_FALSE(m_object->unwatch("x"));
    EXPECT_TRUE(m_object->watch("x", first.to_function(), as_value()));
    EXPECT_TRUE(m_object->watch("X", second.to_function(), as_value()));  // replaces the first
    m_object->set_member("x", as_value(4));
    as_value out;
    m_object->get_member("x", &out);
    // Had the first watcher still been in place, the result would have been 8.
    EXPECT_TRUE(out.is_undefined());  // keep_old returned the old (undefined) value
    EXPECT_TRUE(m_object->unwatch("x"));
    EXPECT_FALSE(m_object->unwatch("x"));
    m_object->set_member("x", as_value(8));
    m_object->get_member("x", &out);
    EXPECT_EQ(out.to_number(), 8);
}

TEST_F(ObjectModel, ObjectNativesWatchUnwatchHasOwnProperty)
{
    as_value watcher(double_it);
    EXPECT_TRUE(call_native(as_object_watch, m_object, {as_value("w"), watcher}).to_bool());
    // The second argument has to be a function. This call and the next one fail without disturbing
    // the watcher already set, so storing 2 still gives 4 below.
    EXPECT_FALSE(call_native(as_object_watch, m_object, {as_value("w"), as_value(1)}).to_bool());
    EXPECT_FALSE(call_native(as_object_watch, m_object, {as_value("w")}).to_bool());
    m_object->set_member("w", as_value(2));
    as_value out;
    m_object->get_member("w", &out);
    EXPECT_EQ(out.to_number(), 4);
    EXPECT_TRUE(call_native(as_object_unwatch, m_object, {as_value("w")}).to_bool());
    // unwatch takes exactly one argument.
    EXPECT_FALSE(call_native(as_object_unwatch, m_object, {as_value("w"), as_value(1)}).to_bool());

    m_object->set_member("prototype", as_value(make<as_object>(nullptr)));
    EXPECT_TRUE(call_native(as_object_hasownproperty, m_object, {as_value("W")}).to_bool());
    // get_member would find "prototype", but it is not in the member table, so it does not count
    // as an own property.
    EXPECT_FALSE(call_native(as_object_hasownproperty, m_object, {as_value("prototype")}).to_bool());
    EXPECT_FALSE(call_native(as_object_hasownproperty, m_object, {}).to_bool());
}

// The getter reads a second member, "store", of the object it is asked for, and writes the value
// straight into the call's result. There may be no this, and then the result stays as it was.
void read_store(const fn_call& fn)
{
    record_call(fn);
    if (fn.this_ptr)
        fn.this_ptr->get_member("store", fn.result);
}

// The setter receives the new value as argument 0 and keeps it in the same backing member that
// read_store reads.
void write_store(const fn_call& fn)
{
    record_call(fn);
    if (fn.this_ptr)
        fn.this_ptr->set_member("store", fn.arg(0));
}

TEST_F(ObjectModel, AddPropertyRunsGetterAndSetterOnTheAskedObject)
{
    as_value getter(read_store);
    as_value setter(write_store);
    EXPECT_TRUE(call_native(as_object_addproperty, m_object, {as_value("level"), getter, setter}).to_bool());
    // Name, getter and setter must all be passed; with two arguments nothing changes.
    EXPECT_FALSE(call_native(as_object_addproperty, m_object, {as_value("level"), getter}).to_bool());
    m_object->set_member("store", as_value(3));

    as_value out;
    ASSERT_TRUE(m_object->get_member("LEVEL", &out));
    // The lookup hands back the property itself together with the object it was asked on. The
    // getter runs when the value is converted, as in the to_number below.
    ASSERT_TRUE(out.is_property());
    EXPECT_EQ(out.get_property_target(), m_object.get_ptr());
    EXPECT_EQ(out.to_number(), 3);

    m_object->set_member("level", as_value(11));  // through the setter
    m_object->get_member("store", &out);
    EXPECT_EQ(out.to_number(), 11);
    // The assignment went to the setter and did not replace the property with a plain 11.
    EXPECT_TRUE(m_object->m_members.get_ptr("level")->is_property());
    EXPECT_TRUE(enumerated(m_object) == std::vector<std::string>{"store"});

    // Inherited through the prototype chain, the property serves the child.
    smart_ptr<as_object> child(make<as_object>(nullptr));
    as_value ctor(make<as_object>(nullptr));
    ctor.to_object()->set_member("prototype", as_value(make<as_object>(nullptr)));
    as_object* parent = child->create_proto(ctor);
    // The parent receives a copy of the same property. When it is found through the child it is
    // bound to the child, so the getter reads the child's 99 and not the 11 stored on m_object.
    parent->set_member("level", *m_object->m_members.get_ptr("level"));
    child->set_member("store", as_value(99));
    ASSERT_TRUE(child->get_member("level", &out));
    EXPECT_EQ(out.get_property_target(), child.get_ptr());
    EXPECT_EQ(out.to_number(), 99);
}

TEST_F(ObjectModel, ReadOnlyPropertyDropsStores)
{
    // An undefined setter makes the property read-only: assigning 2 is ignored and the getter
    // still returns the stored 1.
    call_native(as_object_addproperty, m_object, {as_value("fixed"), as_value(read_store), as_value()});
    m_object->set_member("store", as_value(1));
    m_object->set_member("fixed", as_value(2));
    as_value out;
    m_object->get_member("fixed", &out);
    EXPECT_EQ(out.to_number(), 1);
}

TEST_F(ObjectModel, EnumerateSkipsHiddenMembers)
{
    m_object->set_member("a", as_value(1));
    m_object->builtin_member("b", as_value(2));
    m_object->set_member("c", as_value(3));
    std::vector<std::string> names = enumerated(m_object);
    // The order of enumeration is not part of what is checked.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(m_object->m_members.get_ptr("b")->get_flags(), AS_DONT_ENUM);
}

TEST_F(ObjectModel, CreateProtoCopiesThePrototypeMembers)
{
    smart_ptr<as_object> proto(make<as_object>(nullptr));
    proto->set_member("colour", as_value("red"));
    fake_script_function* ctor_function = make<fake_script_function>(nullptr);
    as_value ctor(ctor_function);
    ctor_function->set_member("prototype", as_value(proto.get_ptr()));
    // The constructor is recorded on the prototype, and the constructor holds the prototype in
    // turn. That forms a cycle of references which the test has to break at its end.
    proto->set_ctor(ctor);

    smart_ptr<as_object> instance(make<as_object>(nullptr));
    as_object* parent = instance->create_proto(ctor);
    EXPECT_EQ(instance->get_proto(), parent);
    as_value out;
    // The instance's own table is read, not the chain, to show that the member was copied into it.
    ASSERT_TRUE(instance->m_members.get(swfrt::vx_stringi("colour"), &out));
    EXPECT_EQ(text_of(out), "red");
    ASSERT_TRUE(parent->get_ctor(&out));
    EXPECT_EQ(out.to_object(), ctor_function);

    proto->set_member("colour", as_value("blue"));  // later changes stay behind
    instance->get_member("colour", &out);
    EXPECT_EQ(text_of(out), "red");

    EXPECT_TRUE(instance->is_instance_of(ctor_function));
    as_value object_ctor(as_global_object_ctor);
    smart_ptr<as_object> plain(make<as_object>(nullptr));
    // An object without a prototype parent still counts as an instance of the Object constructor,
    // but not of an unrelated one.
    EXPECT_TRUE(plain->is_instance_of(object_ctor.to_function()));
    EXPECT_FALSE(plain->is_instance_of(ctor_function));
    smart_ptr<fake_script_function> other(make<fake_script_function>(nullptr));
    EXPECT_FALSE(instance->is_instance_of(other.get_ptr()));
    EXPECT_FALSE(instance->is_instance_of(nullptr));
    proto->set_ctor(as_value());  // the cycle through the prototype value
}

TEST_F(ObjectModel, FindTarget)
{
    movie_fixture movie(empty_movie());
    log_lines log;
    player* owner = movie.owner;
    as_object* root_movie = movie.clip();
    as_object* a = make<test_clip>(owner);
    as_object* b = make<test_clip>(owner);
    as_object* odd = make<test_clip>(owner);
    root_movie->set_member("a", as_value(a));
    a->set_member("b", as_value(b));
    // Stored under a name that itself contains two dots, so a path split at the dots would miss
    // it.
    a->set_member("a..b", as_value(odd));
    a->set_member("c.d", as_value(odd));

    // Paths may use dots or slashes and ignore letter case. They start at the object asked, or at
    // the root movie after a leading slash, and a trailing slash adds no further step.
    EXPECT_EQ(a->find_target(as_value("")), a);
    EXPECT_EQ(root_movie->find_target(as_value("a.b")), b);
    EXPECT_EQ(root_movie->find_target(as_value("a/b")), b);
    EXPECT_EQ(root_movie->find_target(as_value("A.B")), b);
    EXPECT_EQ(a->find_target(as_value("a..b")), odd);  // one name, no split
    EXPECT_EQ(b->find_target(as_value("/a/b")), b);     // from the root movie
    EXPECT_EQ(b->find_target(as_value("/")), root_movie);
    EXPECT_EQ(root_movie->find_target(as_value("a/")), a);
    EXPECT_EQ(root_movie->find_target(as_value(b)), b);  // not a string: the object
    EXPECT_EQ(root_movie->find_target(as_value(5)), nullptr);
    // Neither the successful lookups nor the number, which is no path at all, wrote a message.
    EXPECT_TRUE(log.lines().empty());

    EXPECT_EQ(root_movie->find_target(as_value("a.zz")), nullptr);
    // The message gives the part still unresolved. Here "a" was found and "zz" was not; below the
    // first name fails, so the whole path appears.
    EXPECT_TRUE(log.contains("can't find target zz\n"));
    EXPECT_EQ(root_movie->find_target(as_value("nothing/b")), nullptr);
    EXPECT_TRUE(log.contains("can't find target nothing/b\n"));

    // Without a root movie, "/" finds nothing.
    smart_ptr<as_object> loose(make<as_object>(nullptr));
    EXPECT_EQ(loose->find_target(as_value("/a")), nullptr);

    // A very long path is walked without recursion.
    std::string path;
    // b becomes a member of itself, so a path of 20001 names can stay on one object. The member is
    // cleared at the end because the self-reference would keep b alive.
    b->set_member("b", as_value(b));
    for (int i = 0; i < 20000; ++i)
        path += "b.";
    path += "b";
    EXPECT_EQ(a->find_target(as_value(path.c_str())), b);
    b->set_member("b", as_value());
}

TEST_F(ObjectModel, OnEventCallsTheHandlerWithItsArguments)
{
    EXPECT_FALSE(m_object->on_event(event_id(event_id::PRESS)));
    m_object->set_member("onKeyDown", as_value(record_call));
    // The event gets a pointer to this array, so the array has to exist until on_event has
    // returned.
    swfrt::array<as_value> args;
    args.push_back(as_value(65));
    args.push_back(as_value("x"));
    EXPECT_TRUE(m_object->on_event(event_id(event_id::KEY_DOWN, 0, &args)));
    EXPECT_EQ(g_record.calls, 1);
    EXPECT_EQ(g_record.this_ptr, m_object.get_ptr());
    EXPECT_EQ(g_record.args, (std::vector<std::string>{"65", "x"}));
    // The button names carry an underscore.
    m_object->set_member("onRollOver", as_value(record_call));
    EXPECT_FALSE(m_object->on_event(event_id(event_id::ROLL_OVER)));
    EXPECT_STREQ(event_id(event_id::ROLL_OVER).get_function_name().c_str(), "onRoll_Over");
    // An id with no event name gives an empty name.
    EXPECT_TRUE(event_id(200).get_function_name().is_empty());
    // With the table emptied, asking for a name fills it again on demand. It is emptied once more
    // so that nothing is carried over into other tests.
    clear_standard_fnames();
    EXPECT_STREQ(event_id(event_id::ON_LOAD_START).get_function_name().c_str(), "onLoadStart");
    clear_standard_fnames();
}

TEST_F(ObjectModel, ConversionsOfPlainObjects)
{
    // This text has no leading number, which is why the numeric value is 0.
    EXPECT_STREQ(m_object->to_string(), "[object Object]");
    EXPECT_EQ(m_object->to_number(), 0);
    EXPECT_TRUE(m_object->to_bool());
    EXPECT_STREQ(m_object->_typeof(), "object");

    class numbered : public as_object {
    public:
        numbered() : as_object(nullptr) {}
        const char* to_string() override { return "42abc"; }
    };
    smart_ptr<numbered> n(make<numbered>());
    EXPECT_EQ(n->to_number(), 42);  // the leading number of its text
    EXPECT_EQ(as_value(n.get_ptr()).to_number(), 42);
}

TEST_F(ObjectModel, CopyToItselfAndToAnother)
{
    m_object->set_member("a", as_value(1));
    m_object->set_member("b", as_value("two"));
    // Source and destination are the same table here, so the copy must cope with storing into what
    // it is reading.
    m_object->copy_to(m_object);
    EXPECT_EQ(m_object->m_members.size(), 2);
    smart_ptr<noting_object> other(make<noting_object>(nullptr));
    m_object->copy_to(other);
    EXPECT_EQ(other->m_members.size(), 2);
    // Copying goes through set_member, since the destination was notified once for each member.
    EXPECT_EQ(other->m_notes.size(), 2u);
    m_object->copy_to(nullptr);
}

TEST_F(ObjectModel, RegisterClassAndAddEventListener)
{
    log_lines log;
    // Registering needs an exported resource of that name. There is none without a movie, so the
    // call logs a message and returns false.
    EXPECT_FALSE(call_native(as_object_registerclass, m_object, {as_value("clip"), as_value(record_call)}).to_bool());
    EXPECT_TRUE(log.contains("can't find exported resource 'clip'\n"));
    EXPECT_FALSE(call_native(as_object_registerclass, m_object, {as_value("clip")}).to_bool());
    smart_ptr<player> owner(make<player>());
    EXPECT_TRUE(call_native(as_object_add_event_listener, m_object, {as_value("a"), as_value("b")}, owner)
                    .is_undefined());

    as_value made = call_native(as_global_object_ctor, nullptr, {}, owner);
    ASSERT_TRUE(made.to_object());
    // The new object belongs to the player of the calling environment.
    EXPECT_EQ(made.to_object()->get_player(), owner.get_ptr());
}

TEST_F(ObjectModel, NamesWithInvalidUtf8AreBytes)
{
    log_lines log;
    // Truncated and stray sequences: only ASCII letters fold, nothing is
    // decoded, nothing is read past the terminator.
    const char* names[] = {"\xC3", "A\xE0\x80", "\xFF\xFEz", "\xED\xA0\x80"};
    for (const char* name : names)
        m_object->set_member(name, as_value(name));
    as_value out;
    // The ASCII "A" folds to "a", and the two bytes after it have to match exactly.
    ASSERT_TRUE(m_object->get_member("a\xE0\x80", &out));
    EXPECT_EQ(text_of(out), "A\xE0\x80");
    // Byte 0xE3 is 0xC3 + 0x20, the same distance as between upper and lower case in ASCII. The
    // miss shows that bytes above ASCII are not folded.
    EXPECT_FALSE(m_object->get_member("\xE3", &out));
    // The first name does exist, but it holds text and not an object, so the walk can't go on from
    // there.
    EXPECT_EQ(m_object->find_target(as_value("\xC3.\xC3")), nullptr);
    EXPECT_TRUE(log.contains("can't find target"));
    EXPECT_EQ(as_value("\xE0\x80").to_number(), 0);
    // 0xD800 takes the three-byte form: 0xE0 + 13, 0x80 + 32 and 0x80 + 0 give ED A0 80.
    EXPECT_EQ(text_of(as_value(L"\xD800")), "\xED\xA0\x80");  // a lone surrogate is encoded as it is
}

TEST_F(ObjectModel, DumpListsMembersAndThePrototypeParent)
{
    m_object->set_member("n", as_value(1));
    m_object->set_member("f", as_value(record_call));
    // An undefined constructor still gives the object a prototype parent, which is the second
    // object the dump has to show.
    m_object->create_proto(as_value());
    ::testing::internal::CaptureStdout();
    m_object->dump();
    const std::string text = ::testing::internal::GetCapturedStdout();
    // Addresses differ between runs, so the text is compared up to "0x" and no further.
    EXPECT_EQ(text.rfind("*** object 0x", 0), 0u) << text;
    EXPECT_NE(text.find("  n: 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  f: <as_c_function 0x"), std::string::npos) << text;
    // Each header has three asterisks on either side, so two headers make 12.
    EXPECT_EQ(std::count(text.begin(), text.end(), '*'), 12) << text;  // two headers
}

TEST_F(ObjectModel, PlayerGoneLeavesObjectsWithoutGlobalOrRoot)
{
    smart_ptr<player> owner(make<player>());
    smart_ptr<as_object> object(make<as_object>(owner));
    EXPECT_EQ(object->get_global(), owner->get_global());
    // Objects do not keep their player alive. This was its last reference, and the object, which
    // the test still holds, has to report null from then on and not a dangling pointer.
    owner = nullptr;
    EXPECT_EQ(object->get_player(), nullptr);
    EXPECT_EQ(object->get_global(), nullptr);
    EXPECT_EQ(object->get_root(), nullptr);
    object->this_alive();  // nothing to mark against
}

} // namespace
} // namespace swfrt_test
