/*
 * Runs the script functions behind a computed member. The constructor takes counted references to
 * the getter and setter, and the destructor gives them back. An access passes through an
 * accessor_guard, which counts nesting and refuses the call past a limit, and then invokes the
 * function with a result slot and a this value.
 */
#include "swf/as_property.h"

#include "swf/swfrt_environment.h"
#include "swf/swfrt_function.h"
#include "swf/swfrt_log.h"

namespace swfrt {

namespace {

as_function* function_of(const as_value& value)
{
    as_function* function = value.to_function();
    if (function)
        function->add_ref();
    return function;
}

// A getter that reads its own property would recurse until the stack
// overflows; past this depth accessors are not called any more.
constexpr int k_max_accessor_depth = 256;
// One counter serves all properties, so two getters that read each other are stopped as well as
// one that reads itself.
int s_accessor_depth = 0;

class accessor_guard {
public:
    accessor_guard() : m_entered(s_accessor_depth < k_max_accessor_depth)
    {
        if (m_entered)
            ++s_accessor_depth;
        else
            log_error("error: property accessors nested too deeply\n");
    }
    ~accessor_guard()
    {
        // A refused guard did not raise the counter, so it must not lower it; otherwise each
        // refusal would let one more call through.
        if (m_entered)
            --s_accessor_depth;
    }
    bool entered() const { return m_entered; }

private:
    bool m_entered;
};

} // namespace

as_property::as_property(const as_value& getter, const as_value& setter)
    : m_getter(function_of(getter)), m_setter(function_of(setter))
{
}

as_property::~as_property()
{
    if (m_getter)
        m_getter->drop_ref();
    if (m_setter)
        m_setter->drop_ref();
}

void as_property::get(as_object* target, as_value* result) const
{
    if (!m_getter || !result)
        return;
    accessor_guard guard;
    if (!guard.entered())
        return;
    smart_ptr<as_function> getter(m_getter);  // the getter may replace this property
    // Script run by the getter may drop the last other reference to the target.
    smart_ptr<as_object> keep(target);
    as_environment env(target ? target->get_player() : nullptr);
    const as_value this_value(target);
    (*getter)(fn_call(result, target, &this_value, &env, 0, 0));
}

void as_property::get(const as_value& primitive, as_value* result) const
{
    if (!m_getter || !result)
        return;
    accessor_guard guard;
    if (!guard.entered())
        return;
    smart_ptr<as_function> getter(m_getter);
    (*getter)(fn_call(result, primitive.to_object(), &primitive, nullptr, 0, 0));
}

void as_property::set(as_object* target, const as_value& value) const
{
    as_environment env(target ? target->get_player() : nullptr);
    // The setter finds its one argument on this stack, at the top index passed below.
    env.push(value);
    if (!m_setter)
        return;  // read-only: the store is dropped
    accessor_guard guard;
    if (!guard.entered())
        return;
    smart_ptr<as_function> setter(m_setter);
    smart_ptr<as_object> keep(target);
    const as_value this_value(target);
    as_value scratch;  // the setter's result is not used
    (*setter)(fn_call(&scratch, target, &this_value, &env, 1, env.get_top_index()));
}

} // namespace swfrt
