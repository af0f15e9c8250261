#pragma once
// as_object: the ActionScript object. A table of named values (names are
// case-insensitive) with a prototype value, a prototype parent, watchers,
// getter/setter properties and the hooks through which the player's
// collector keeps or breaks references. Display objects, functions and the
// built-in classes derive from it.
#include "swf/as_value.h"
#include "swf/container.h"
#include "swf/smart_ptr.h"

namespace swfrt {

class as_environment;
class as_function;
class player;
class root;
struct as_watch;
struct event_id;

// Class ids answered by is(). Each class answers 0 and its own id; the
// function classes also answer AS_FUNCTION.
enum as_class_id {
    AS_OBJECT = 0,
    AS_CHARACTER = 1,
    AS_SPRITE = 2,
    AS_FUNCTION = 3,
    AS_C_FUNCTION = 4,
    AS_S_FUNCTION = 5,
    AS_3_FUNCTION = 6,
    AS_KEY = 14,
    AS_ARRAY = 15,
    AS_COLOR = 16,
    AS_SOUND = 17,
    AS_SELECTION = 22,
    AS_POINT = 23,
    AS_MATRIX = 24,
    AS_TRANSFORM = 25,
    AS_COLOR_TRANSFORM = 26,
    AS_NETCONNECTION = 27,
    AS_LISTENER = 28,
    AS_DATE = 29,
    AS_TEXTFORMAT = 33,
    AS_MCLOADER = 34,
    AS_TIMER = 35,
    AS_EVENT = 37,
    AS_MOUSE_EVENT = 38,
};

// Root of every script object and definition: the runtime's class test.
class as_object_interface : public ref_counted {
public:
    ~as_object_interface() override = default;
    virtual bool is(int class_id) const = 0;
};

// The objects a collector pass has already visited.
using as_object_set = hash<as_object*, bool>;

// Walks the references an object holds: the collector marks through them
// and cuts those that lead back to a swept object.
class ref_visitor {
public:
    // True cuts the reference.
    virtual bool reach(as_object* object) = 0;
    // An object value, or a property's target and functions (a cut
    // function drops the whole property).
    void operator()(as_value& value);
    template <typename T>
    void operator()(smart_ptr<T>& ref)
    {
        if (ref && reach(ref.get_ptr()))
            ref = nullptr;
    }

protected:
    ~ref_visitor() = default;
};

class as_object : public as_object_interface {
public:
    // With a player, the object registers itself in the player's heap and
    // keeps a weak link to the player.
    explicit as_object(player* owner);
    ~as_object() override;

    bool is(int class_id) const override;
    virtual const char* to_string();
    virtual double to_number();
    virtual bool to_bool();
    virtual const char* _typeof();
    virtual void set_member(const vx_stringi& name, const as_value& value);
    virtual bool get_member(const vx_stringi& name, as_value* out);
    virtual bool on_event(const event_id& id);
    virtual void enumerate(as_environment* env);
    virtual as_object* get_proto();
    virtual bool watch(const vx_stringi& name, as_function* func, const as_value& user_data);
    virtual bool unwatch(const vx_stringi& name);
    virtual void clear_refs(as_object_set* visited, as_object* target);
    virtual void this_alive();
    virtual void alive();
    virtual void copy_to(as_object* target);
    virtual void dump(vx_string& indent);
    virtual void dump();
    virtual root* get_root();
    virtual as_environment* get_environment();
    virtual void advance(float delta);
    virtual void notify_set_member(const vx_stringi& name, const as_value& value);
    // Every reference the object holds: members, the prototype and
    // constructor values, the prototype parent, the watchers; a class adds
    // what it keeps besides.
    virtual void visit_refs(ref_visitor& visitor);

    // Stores the value hidden from enumeration (flags 1).
    void builtin_member(const vx_stringi& name, const as_value& value);
    // builtin_member (or set_member, with flags 0) for the static tables of
    // built-in objects: the name is new to the object and is not
    // "prototype", so the value goes straight into the table without
    // set_member's lookups and hooks, which have nothing to find there.
    void add_fresh_member(const vx_stringi& name, const as_value& value, uint8_t flags = AS_DONT_ENUM);
    // A built-in object's members come from a static table; most players
    // never look at most of them, so the table is filled when something
    // first reads or writes a member (a player is made per movie, and its
    // built-ins were most of that cost).
    using member_filler = void (*)(as_object& object);
    void fill_members_on_first_use(member_filler filler) { m_filler = filler; }
    // The member table, filled first when that is still pending. Everything
    // but the collector's walks (an unfilled table holds no object of a
    // player) reads the table through here.
    stringi_hash<as_value>& members()
    {
        if (m_filler)
            run_filler();
        return m_members;
    }
    // The "prototype" value is a fresh hidden object of this object's
    // player, made when first read (native functions: each has its own).
    void own_prototype_on_first_use() { m_own_prototype_pending = true; }
    void set_ctor(const as_value& ctor) { m_ctor = ctor; }
    // True, and the constructor copied out, only when it is a function.
    bool get_ctor(as_value* out) const;
    // Gives this fresh instance a new prototype parent and copies the
    // members of the constructor's "prototype" object into it.
    as_object* create_proto(const as_value& constructor);
    bool is_instance_of(const as_function* constructor) const;
    // The object a target path names, starting here; null when none.
    as_object* find_target(const as_value& path);
    as_object* get_global() const;
    player* get_player() const { return m_player.get_ptr(); }

    int get_gc_stamp() const { return m_gc_stamp; }
    void set_gc_stamp(int stamp) { m_gc_stamp = stamp; }
    // The object's node in the graph of the player's running sweep; a
    // number left from an earlier sweep is told apart by the graph.
    int get_gc_node() const { return m_gc_node; }
    void set_gc_node(int node) { m_gc_node = node; }
    as_object* get_this_redirect() const { return m_this_ptr.get_ptr(); }
    // The prototype parent, set directly (the Extends action).
    void set_proto(as_object* parent) { m_proto = parent; }
    void set_this_redirect(as_object* object) { m_this_ptr = object; }
    const as_value& get_prototype_value()
    {
        if (m_own_prototype_pending)
            make_own_prototype();
        return m_proto_value;
    }

    // Read it through members(): a built-in's table may still be pending.
    stringi_hash<as_value> m_members;

protected:
    // A setter found by the lookup takes the value; own_lookup skips the
    // class's own get_member (its method tables).
    void store_member(const vx_stringi& name, const as_value& value, bool own_lookup);
    void run_filler();
    void make_own_prototype();
    as_value m_ctor;
    as_value m_proto_value;                   // the member "prototype", never in m_members
    stringi_hash<as_watch>* m_watch = nullptr;  // made by the first watch
    weak_ptr<as_object> m_this_ptr;           // the this-redirect
    smart_ptr<as_object> m_proto;             // the prototype parent
    weak_ptr<player> m_player;
    member_filler m_filler = nullptr;
    int m_gc_stamp = 0;
    int m_gc_node = -1;
    bool m_own_prototype_pending = false;
};

// Marks what it reaches for the player's running collection, with a work
// list instead of recursion so that long chains cannot exhaust the stack.
class ref_marker final : public ref_visitor {
public:
    explicit ref_marker(player* owner) : m_owner(owner) {}
    bool reach(as_object* object) override;
    // Visits what the marked objects hold until nothing new is found.
    void drain();

private:
    player* m_owner;
    array<as_object*> m_pending;
};

// Cuts every reference to target in what it reaches. Objects marked in the
// owner's running collection are not entered: a live object holds no
// unmarked one. Without an owner every object is entered.
class ref_cutter final : public ref_visitor {
public:
    ref_cutter(player* owner, as_object_set* visited, as_object* target)
        : m_owner(owner), m_visited(visited), m_target(target)
    {
    }
    bool reach(as_object* object) override;
    void drain();

private:
    player* m_owner;
    as_object_set* m_visited;
    as_object* m_target;
    array<smart_ptr<as_object>> m_pending;
};

// The natives of the built-in Object methods and the Object constructor.
void as_object_addproperty(const fn_call& fn);
void as_object_registerclass(const fn_call& fn);
void as_object_hasownproperty(const fn_call& fn);
void as_object_watch(const fn_call& fn);
void as_object_unwatch(const fn_call& fn);
void as_object_add_event_listener(const fn_call& fn);
void as_global_object_ctor(const fn_call& fn);

} // namespace swfrt
