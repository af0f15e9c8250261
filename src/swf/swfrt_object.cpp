/*
 * Implements script objects: a member table, a prototype link, a constructor value and optional
 * watchers, with the native Object methods on top. Reads climb the prototype chain; ordinary
 * writes pass through store_member, where setters and watchers act before the table changes.
 * Collection rests on one traversal, visit_refs, run with two visitors: ref_marker stamps what a
 * live object reaches with the current generation, and ref_cutter clears references to an object
 * being dropped. In a collection the marking must be finished before any cutting, since the cutter
 * tells garbage by that stamp.
 */
#include "swf/swfrt_object.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "swf/as_property.h"
#include "swf/character.h"
#include "swf/character_def.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_function.h"
#include "swf/player.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_standard_tables.h"

namespace swfrt {

// A watcher: the function stays alive as long as the watch.
struct as_watch {
    smart_ptr<as_function> m_func;
    as_value m_user_data;
};

namespace {

// The hash, computed once for the constant, turns away most names cheaply; the comparison then
// settles collisions. Letter case does not matter.
bool is_prototype_name(const vx_stringi& name)
{
    static const int s_hash = vx_stringi("prototype").get_hashi();
    return name.get_hashi() == s_hash && vx_string::stricmp(name.c_str(), "prototype") == 0;
}

} // namespace

// With an owner, the player's heap takes a reference during construction, so the object must come
// from new. Without one it belongs to no heap, and the collector never sweeps it.
as_object::as_object(player* owner)
{
    if (owner) {
        m_player = owner;
        owner->register_object(this);
    }
}

as_object::~as_object()
{
    delete m_watch;
}

bool as_object::is(int class_id) const
{
    return class_id == AS_OBJECT;
}

const char* as_object::to_string()
{
    return "[object Object]";
}

// Goes through the virtual to_string, so a subclass that changes its text changes its number as
// well. Null text counts as 0.
double as_object::to_number()
{
    const char* text = to_string();
    return text ? c_strtod(text, nullptr) : 0.0;
}

bool as_object::to_bool()
{
    return true;
}

const char* as_object::_typeof()
{
    return "object";
}

// Searches the built-in methods, the prototype value, the own table and then the prototype chain
// by recursion. Each level binds a found property to itself on the way back, so the outermost
// object, the one first asked, binds last and wins.
bool as_object::get_member(const vx_stringi& name, as_value* out)
{
    // Built-in methods take precedence over members of the same name.
    if (get_builtin(BUILTIN_OBJECT_METHOD, name, out))
        return true;
    if (is_prototype_name(name)) {
        *out = get_prototype_value();
        return true;
    }
    stringi_hash<as_value>& table = members();
    const int index = table.find_index(name);
    if (index >= 0) {
        *out = table.entry_at(index).second;
    } else {
        as_object* parent = m_proto.get_ptr();
        if (!parent || !parent->get_member(name, out))
            return false;
    }
    // A property answers for the object that was asked.
    if (out->is_property())
        out->set_property_target(this);
    return true;
}

void as_object::set_member(const vx_stringi& name, const as_value& value)
{
    store_member(name, value, false);
}

// With own_lookup the base class lookup is called directly, so a subclass's get_member override is
// not consulted. A property found anywhere on the chain takes the write through its setter;
// nothing is then stored here and no watcher runs.
void as_object::store_member(const vx_stringi& name, const as_value& value, bool own_lookup)
{
    as_value old;
    const bool found = own_lookup ? as_object::get_member(name, &old) : get_member(name, &old);
    if (found && old.is_property()) {
        old.set_property(value);
        return;
    }

    as_value stored(value);
    // A member outlives the code whose constant pool a string reference
    // points into: it keeps a copy of the text.
    if (stored.get_type() == as_value::STRING_REF)
        stored.set_vx_string(stored.to_vx_string());
    if (m_watch) {
        if (as_watch* w = m_watch->get_ptr(name)) {
            // The watcher may unwatch or rewatch: keep what it needs.
            smart_ptr<as_function> watcher = w->m_func;
            // Arguments are read downwards from the top of the stack, hence the reverse pushes. On
            // this fresh stack the top index is 3: argument 0 is the name at 3, argument 1 the old
            // value at 2, argument 2 the new value at 1 and argument 3 the user data at 0.
            as_environment env(get_player());
            env.push(w->m_user_data);
            env.push(value);
            env.push(old);
            env.push(as_value(static_cast<const vx_string&>(name)));
            smart_ptr<as_object> keep(this);
            const as_value this_value(this);
            as_value result;
            (*watcher)(fn_call(&result, this, &this_value, &env, 4, env.get_top_index()));
            // What the watcher returns is stored in place of the assigned value, so a watcher that
            // returns nothing leaves undefined.
            stored = result;
        }
    }

    notify_set_member(name, value);

    stringi_hash<as_value>& table = members();
    // Looked up only now, because the watcher and the hook above may have added or removed
    // members, which would make an earlier index stale.
    const int index = table.find_index(name);
    if (index >= 0) {
        as_value& member = table.entry_at(index).second;
        // A write to a read-only member is dropped silently, though a watcher on it has already
        // run by then.
        if (!(member.get_flags() & AS_READ_ONLY))
            member = stored;
    } else if (is_prototype_name(name)) {
        // An assigned prototype cancels the one still promised. It is kept in its own field and
        // not in the table, so enumerate does not list it.
        m_own_prototype_pending = false;
        m_proto_value = stored;
    } else {
        // The name may live in this very table, which add may rebuild.
        const vx_stringi key(name);
        table.add(key, stored);
    }
}

void as_object::run_filler()
{
    // Cleared first: what the filler calls may read the table again.
    const member_filler filler = m_filler;
    m_filler = nullptr;
    filler(*this);
}

// Makes the promised prototype object, for the same player and hidden from enumeration. The flag
// goes down first, so the promise is already settled while the object is being made.
void as_object::make_own_prototype()
{
    m_own_prototype_pending = false;
    as_value prototype(new (swf::MEMHINT_DEFAULT) as_object(get_player()));
    prototype.set_flags(AS_DONT_ENUM);
    m_proto_value = prototype;
}

// A shortcut for filling a table: no setter, watcher or hook is asked. The caller must make sure
// that the name is new and is not "prototype"; the assert checks this only in builds that keep
// asserts.
void as_object::add_fresh_member(const vx_stringi& name, const as_value& value, uint8_t flags)
{
    assert(!is_prototype_name(name) && m_members.find_index(name) < 0);
    as_value stored(value);
    stored.set_flags(flags);
    m_members.add(name, stored);
}

// The flag is set on a copy, leaving the caller's value alone. Storing goes through set_member, so
// setters, watchers and read-only members have their say, unlike in add_fresh_member.
void as_object::builtin_member(const vx_stringi& name, const as_value& value)
{
    as_value hidden(value);
    hidden.set_flags(AS_DONT_ENUM);
    set_member(name, hidden);
}

bool as_object::get_ctor(as_value* out) const
{
    if (!m_ctor.is_function())
        return false;
    *out = m_ctor;
    return true;
}

// True means that a member with the handler's name was found, even if it holds no function and so
// nothing ran. The handler's own result is dropped.
bool as_object::on_event(const event_id& id)
{
    const vx_stringi& name = id.get_function_name();
    if (name.is_empty())
        return false;
    as_value method;
    if (!get_member(name, &method))
        return false;
    as_environment env(get_player());
    int nargs = 0;
    if (id.m_args) {
        nargs = id.m_args->size();
        // Pushed last to first, so that argument 0 ends on top. For two arguments, the second sits
        // at index 1 - 1 = 0 and the first at index 1, which is the top index passed on below.
        for (int i = nargs - 1; i >= 0; --i)
            env.push((*id.m_args)[i]);
    }
    call_method(method, &env, as_value(this), nargs, env.get_top_index());
    return true;
}

// Pushes the names of the object's own visible members only; the prototype chain is not walked.
void as_object::enumerate(as_environment* env)
{
    if (!env)
        return;
    for (const auto& member : members()) {
        if (!(member.second.get_flags() & AS_DONT_ENUM))
            env->push(as_value(static_cast<const vx_string&>(member.first)));
    }
}

as_object* as_object::get_proto()
{
    return m_proto.get_ptr();
}

// A name has at most one watcher: watching it again replaces the function and the user data. The
// table is made at the first watch, so objects that are never watched carry only a null pointer.
bool as_object::watch(const vx_stringi& name, as_function* func, const as_value& user_data)
{
    if (!func)
        return false;
    if (!m_watch)
        m_watch = new (swf::MEMHINT_DEFAULT) stringi_hash<as_watch>();
    if (as_watch* w = m_watch->get_ptr(name)) {
        w->m_func = func;
        w->m_user_data = user_data;
        return true;
    }
    as_watch w;
    w.m_func = func;
    w.m_user_data = user_data;
    m_watch->add(name, w);
    return true;
}

bool as_object::unwatch(const vx_stringi& name)
{
    if (!m_watch || m_watch->find_index(name) < 0)
        return false;
    m_watch->remove(name);
    return true;
}

// Hands each object the value refers to over to reach, whose true answer means that the reference
// must be cut. ref_marker answers false throughout, so marking leaves values unchanged.
void ref_visitor::operator()(as_value& value)
{
    if (as_object* object = value.to_object()) {
        if (reach(object))
            value.set_undefined();
        return;
    }
    if (!value.is_property())
        return;
    if (as_object* bound = value.get_property_target()) {
        // Only the binding is cut here; the property itself stays, with its getter and setter.
        if (reach(bound))
            value.set_property_target(nullptr);
    }
    if (const as_property* property = value.to_property()) {
        as_function* getter = property->get_getter();
        as_function* setter = property->get_setter();
        // Both answers are taken before the test below. Joined in one condition, a cut getter
        // would keep the setter from being reached.
        const bool cut_getter = getter && reach(getter);
        const bool cut_setter = setter && reach(setter);
        if (cut_getter || cut_setter)
            value.set_undefined();
    }
}

// Marking and cutting both see an object through this list alone. A strong reference left out of
// it would go unmarked, so its object could be swept while in use, and a cycle through it would
// not be broken.
void as_object::visit_refs(ref_visitor& visitor)
{
    for (auto& member : m_members)
        visitor(member.second);
    visitor(m_proto_value);
    visitor(m_ctor);
    visitor(m_proto);
    if (m_watch) {
        for (auto& entry : *m_watch) {
            visitor(entry.second.m_func);
            visitor(entry.second.m_user_data);
        }
    }
}

bool ref_marker::reach(as_object* object)
{
    // The stamp first: most references lead to objects marked already.
    const int generation = m_owner->get_current_generation();
    if (object && object->get_gc_stamp() != generation && object->get_player() == m_owner) {
        // Stamped before it is queued, so an object is queued once per generation and cycles come
        // to an end.
        object->set_gc_stamp(generation);
        m_pending.push_back(object);
    }
    return false;
}

// Works from a list and not by recursion, so a long chain of objects does not deepen the call
// stack.
void ref_marker::drain()
{
    // Marking destroys nothing, so plain pointers stay valid.
    while (!m_pending.is_empty()) {
        as_object* object = m_pending.back();
        m_pending.pop_back();
        object->visit_refs(*this);
    }
}

bool ref_cutter::reach(as_object* object)
{
    // Tested before the visited set, because the target may be in that set already: the player
    // starts the search at the target itself.
    if (object == m_target)
        return true;
    // With an owner, only garbage is searched; objects stamped in this generation are not entered.
    // The visited set ends cycles.
    if (object && m_visited->find_index(object) < 0 && (!m_owner || m_owner->is_garbage(object))) {
        m_visited->add(object, true);
        m_pending.push_back(smart_ptr<as_object>(object));
    }
    return false;
}

void ref_cutter::drain()
{
    // A cut property may drop the last reference to an object still
    // waiting here: the list holds references.
    while (!m_pending.is_empty()) {
        smart_ptr<as_object> object = m_pending.back();
        m_pending.pop_back();
        object->visit_refs(*this);
    }
}

// Cuts the references to target found by searching from this object. If A.x holds B, B.y holds A
// and both are garbage, A->clear_refs(&visited, A) queues B, then sets B.y to undefined, and A
// loses the reference that kept the cycle closed.
void as_object::clear_refs(as_object_set* visited, as_object* target)
{
    if (!visited || visited->find_index(this) >= 0)
        return;
    visited->add(this, true);
    smart_ptr<as_object> keep(this);
    ref_cutter cut(get_player(), visited, target);
    visit_refs(cut);
    cut.drain();
}

void as_object::this_alive()
{
    player* owner = get_player();
    if (!owner || !owner->is_garbage(this))
        return;
    // Stamped before the visit, so references that lead back here are not followed again.
    owner->set_alive(this);
    ref_marker mark(owner);
    visit_refs(mark);
    mark.drain();
}

void as_object::alive()
{
}

// Each member goes through the target's set_member, so its setters and watchers run. The prototype
// value is not in the table and is not copied.
void as_object::copy_to(as_object* target)
{
    if (!target || members().is_empty())
        return;
    // The target's setters and watchers may change this table meanwhile.
    const stringi_hash<as_value> snapshot(m_members);
    smart_ptr<as_object> keep(target);
    for (const auto& member : snapshot)
        target->set_member(member.first, member.second);
}

void as_object::dump(vx_string& indent)
{
    std::printf("%s*** object 0x%p ***\n", indent.c_str(), static_cast<void*>(this));
    const vx_string saved(indent);
    indent += "  ";
    for (const auto& member : members()) {
        const as_value& value = member.second;
        const char* name = member.first.c_str();
        if (as_object* object = value.to_object()) {
            const char* kind = object->is(AS_S_FUNCTION)   ? "as_s_function"
                               : object->is(AS_3_FUNCTION) ? "as_3_function"
                               : object->is(AS_C_FUNCTION) ? "as_c_function"
                                                           : "as_object";
            std::printf("%s%s: <%s 0x%p>\n", indent.c_str(), name, kind, static_cast<void*>(object));
        } else if (value.is_property()) {
            // Listed without running the getter.
            std::printf("%s%s: <as_property 0x%p>\n", indent.c_str(), name, static_cast<void*>(value.to_property()));
        } else {
            std::printf("%s%s: %s\n", indent.c_str(), name, value.to_string());
        }
    }
    // Restored before the parent is dumped, so the whole chain prints at one indentation and the
    // caller gets its text back. Member objects take one line each and are not entered, so cycles
    // among them do no harm.
    indent = saved;
    if (as_object* parent = m_proto.get_ptr())
        parent->dump(indent);
}

void as_object::dump()
{
    vx_string indent;
    dump(indent);
}

root* as_object::get_root()
{
    player* owner = get_player();
    return owner ? owner->get_root() : nullptr;
}

as_environment* as_object::get_environment()
{
    return nullptr;
}

void as_object::advance(float)
{
}

// An empty hook that store_member calls before it touches the table, so an override still finds
// the old member there.
void as_object::notify_set_member(const vx_stringi&, const as_value&)
{
}

// Puts a new object between this one and what the constructor offers. The members of the
// constructor's prototype are copied into this object, not linked, so members added to that
// prototype later do not show up here. The returned pointer is held by m_proto.
as_object* as_object::create_proto(const as_value& constructor)
{
    as_object* parent = new (swf::MEMHINT_DEFAULT) as_object(get_player());
    m_proto = parent;
    parent->m_this_ptr = m_this_ptr;
    if (as_object* ctor = constructor.to_object()) {
        as_value prototype;
        if (ctor->get_member("prototype", &prototype)) {
            if (as_object* proto = prototype.to_object()) {
                proto->copy_to(this);
                // Keeps the base constructor one step up the chain. If B's prototype records A as
                // its constructor, an object made for B has B in m_ctor and A in its parent's, and
                // is_instance_of accepts both.
                if (proto->m_ctor.is_function())
                    parent->m_ctor = proto->m_ctor;
            }
        }
    }
    m_ctor = constructor;
    return parent;
}

bool as_object::is_instance_of(const as_function* constructor) const
{
    if (!constructor)
        return false;
    // The prototype chain is made by create_proto only, so it ends; the
    // walk is a loop rather than recursion all the same.
    for (const as_object* object = this; object; object = object->m_proto.get_ptr()) {
        const as_function* own = object->m_ctor.to_function();
        if (own) {
            // Script functions match by identity, native ones by routine, so two wrappers around
            // the same routine count as one constructor.
            if (constructor->is(AS_S_FUNCTION) && own == constructor)
                return true;
            if (constructor->is(AS_C_FUNCTION) && own->is(AS_C_FUNCTION) &&
                static_cast<const as_c_function*>(own)->m_func == static_cast<const as_c_function*>(constructor)->m_func)
                return true;
        } else if (object->m_ctor.is_undefined()) {
            // No constructor recorded: the Object constructor stands in.
            if (constructor->is(AS_C_FUNCTION) &&
                static_cast<const as_c_function*>(constructor)->m_func == as_global_object_ctor)
                return true;
        }
    }
    return false;
}

// Resolves a path from this object. For "/menu/item.icon" the leading slash moves to the root
// movie, "menu" ends at the next slash, and with no slash left "item" ends at the dot and "icon"
// is the last name. An empty path gives this object, and "a/" gives a.
as_object* as_object::find_target(const as_value& path)
{
    if (!path.is_string())
        return path.to_object();
    // One step per path segment; a loop over the one text, so that a long
    // path from a movie can exhaust neither the stack nor the time.
    const vx_string whole(path.to_vx_string());
    const char* text = whole.c_str();
    const char* slash = std::strchr(text, '/');  // the first slash at or after text
    smart_ptr<as_object> current(this);
    for (;;) {
        // Searched again only once the text has passed the last slash found. Looking for it at
        // every step would rescan the rest of a long dotted path each time.
        if (slash && slash < text)
            slash = std::strchr(text, '/');
        if (*text == 0)
            return current.get_ptr();
        // Also met in mid-path: in "a//b" the second slash starts over at the root movie, so b is
        // looked up there.
        if (*text == '/') {
            player* owner = current->get_player();
            as_object* movie = owner ? owner->get_root_movie() : nullptr;
            if (!movie)
                return nullptr;
            current = movie;
            ++text;
            continue;
        }
        const char* split = slash;
        if (!split) {
            split = std::strchr(text, '.');
            if (split && split[1] == '.')
                split = nullptr;  // ".." stays one name
        }
        as_value member;
        if (!split) {
            // A name that exists but holds no object counts as not found. The log line shows the
            // rest of the path from the failing name on.
            if (current->get_member(vx_stringi(text), &member) && member.to_object())
                return member.to_object();
            log_error("can't find target %s\n", text);
            return nullptr;
        }
        const vx_stringi head(vx_string(text, static_cast<int>(split - text)));
        as_object* next = nullptr;
        if (current->get_member(head, &member))
            next = member.to_object();
        if (!next) {
            log_error("can't find target %s\n", text);
            return nullptr;
        }
        current = next;
        text = split + 1;
    }
}

as_object* as_object::get_global() const
{
    player* owner = get_player();
    return owner ? owner->get_global() : nullptr;
}

// The Object methods.

void as_object_addproperty(const fn_call& fn)
{
    // Takes exactly a name, a getter and a setter; with any other count nothing is changed and the
    // answer is false.
    if (fn.nargs != 3 || !fn.this_ptr) {
        fn.result->set_bool(false);
        return;
    }
    as_value property(fn.arg(1), fn.arg(2));
    property.set_flags(AS_DONT_ENUM);
    fn.this_ptr->set_member(fn.arg(0).to_vx_stringi(), property);
    fn.result->set_bool(true);
}

void as_object_registerclass(const fn_call& fn)
{
    // Set first, so that every early return below answers false.
    fn.result->set_bool(false);
    if (fn.nargs != 2)
        return;
    as_object* target = fn.env ? fn.env->get_target() : nullptr;
    character_def* def = nullptr;
    if (target && target->is(AS_CHARACTER))
        def = static_cast<character*>(target)->find_exported_resource(fn.arg(0).to_vx_string());
    if (!def) {
        log_error("can't find exported resource '%s'\n", fn.arg(0).to_string());
        return;
    }
    // No null check on env is needed here: def can only have been found through a target that came
    // from env.
    player* owner = fn.env->get_player();
    if (fn.arg(1).is_function() && owner) {
        owner->set_registered_class(def, fn.arg(1));
        fn.result->set_bool(true);
    }
}

void as_object_hasownproperty(const fn_call& fn)
{
    if (fn.nargs != 1 || !fn.this_ptr) {
        fn.result->set_bool(false);
        return;
    }
    // Looks in the own table alone, so inherited members, built-in methods and the separately kept
    // "prototype" answer false.
    fn.result->set_bool(fn.this_ptr->members().find_index(fn.arg(0).to_vx_stringi()) >= 0);
}

void as_object_watch(const fn_call& fn)
{
    if (fn.nargs < 2 || !fn.this_ptr) {
        fn.result->set_bool(false);
        return;
    }
    // Without a third argument the watcher gets undefined as its user data. A second argument that
    // is no function makes watch refuse, and the answer is false.
    const as_value user_data = fn.nargs > 2 ? fn.arg(2) : as_value();
    fn.result->set_bool(fn.this_ptr->watch(fn.arg(0).to_vx_stringi(), fn.arg(1).to_function(), user_data));
}

void as_object_unwatch(const fn_call& fn)
{
    if (fn.nargs != 1 || !fn.this_ptr) {
        fn.result->set_bool(false);
        return;
    }
    fn.result->set_bool(fn.this_ptr->unwatch(fn.arg(0).to_vx_stringi()));
}

void as_object_add_event_listener(const fn_call& fn)
{
    if (fn.nargs < 2)
        return;
    player* owner = fn.get_player();
    as_object* global = owner ? owner->get_global() : nullptr;
    if (!global)
        return;
    // Looks the classes up and registers nothing.
    as_value flash;
    if (global->get_member("flash", &flash)) {
        as_value mouse_event;
        global->get_member("MouseEvent", &mouse_event);
    }
}

// The routine's address also serves as an identity: is_instance_of compares against it for objects
// that have no constructor recorded.
void as_global_object_ctor(const fn_call& fn)
{
    fn.result->set_as_object(new (swf::MEMHINT_DEFAULT) as_object(fn.get_player()));
}

} // namespace swfrt
