/*
 * Calls functions written in byte code. operator() settles this and the environment, sets up
 * locals, and for DefineFunction2 also registers through set_up_function2, then has the action
 * buffer run the code from m_start_pc. Afterwards it puts the stack depth, local frame and
 * register block back as they were for the caller. The length, parameters and flags have to be
 * filled in before the first call, since the constructor leaves them empty.
 */
#include "swf/as_s_function.h"

#include "swf/character.h"
#include "swf/player.h"
#include "swf/root.h"
#include "swf/swfrt_standard_tables.h"

namespace swfrt {

as_s_function::as_s_function(player* owner, const action_buffer& buffer, int start_pc,
                             const array<with_stack_entry>& with_stack)
    : as_function(owner), m_action_buffer(buffer), m_with_stack(with_stack), m_start_pc(start_pc)
{
    set_this_redirect(this);
    if (owner)
        builtin_member("prototype", owner->get_function_prototype());
}

bool as_s_function::get_member(const vx_stringi& name, as_value* out)
{
    if (get_builtin(BUILTIN_FUNCTION_METHOD, name, out))
        return true;
    return as_object::get_member(name, out);
}

void as_s_function::visit_refs(ref_visitor& visitor)
{
    as_function::visit_refs(visitor);
    for (int i = 0; i < m_with_stack.size(); ++i)
        visitor(m_with_stack[i].m_object);
}

void as_s_function::add_arg(int register_number, const vx_string& name)
{
    arg_spec entry;
    entry.m_register = register_number;
    entry.m_name = name;
    m_args.push_back(entry);
}

void as_s_function::set_function2(uint8_t register_count, uint16_t flags)
{
    m_is_function2 = true;
    m_local_register_count = register_count;
    m_function2_flags = flags;
}

void as_s_function::set_up_function2(as_environment* env, const fn_call& call, as_object* this_ptr)
{
    env->push_register_block(m_local_register_count + 1);
    // Missing arguments get neither a register nor a local, and extra ones are not bound to a
    // name.
    const int passed = call.nargs < m_args.size() ? call.nargs : m_args.size();
    for (int i = 0; i < passed; ++i) {
        if (m_args[i].m_register != 0)
            env->set_register(m_args[i].m_register, call.arg(i));
        else
            env->add_local(m_args[i].m_name, call.arg(i));
    }

    const uint16_t flags = m_function2_flags;
    const as_value this_value(this_ptr);
    // Preloaded values take consecutive registers from 1 in the fixed order below, and a value not
    // preloaded uses up no number. With PRELOAD_THIS and PRELOAD_SUPER alone, this goes to 1 and
    // super to 2, so reordering these steps would break existing byte code.
    int next = 1;
    if (flags & PRELOAD_THIS)
        env->set_register(next++, this_value);
    if (!(flags & SUPPRESS_THIS))
        env->add_local("this", this_value);
    // The arguments array is promised here and made on first read.
    int arguments_register = 0;
    int arguments_slot = -1;
    // Skipped only when the array is suppressed and not preloaded. Flags 0x0C fill a register but
    // make no local, and flags 0 make just the local.
    if (!((flags & SUPPRESS_ARGUMENTS) && !(flags & PRELOAD_ARGUMENTS))) {
        if (flags & PRELOAD_ARGUMENTS) {
            arguments_register = next++;
            // A register outside the block is refused with its log line now.
            env->set_register(arguments_register, as_value());
        }
        if (!(flags & SUPPRESS_ARGUMENTS)) {
            // The count before the add is the index the new local will get.
            arguments_slot = env->get_local_frame_count();
            env->add_local("arguments", as_value());
        }
    }
    // Called even when no array is wanted, to pair with close_arguments at the end of operator().
    env->open_arguments(call, arguments_register, arguments_slot);
    as_value super_value;
    if (call.this_ptr)
        super_value.set_as_object(call.this_ptr->get_proto());
    if (flags & PRELOAD_SUPER)
        env->set_register(next++, super_value);
    if (!(flags & SUPPRESS_SUPER))
        env->add_local("super", super_value);
    if (flags & PRELOAD_ROOT) {
        root* r = env->get_root();
        env->set_register(next++, as_value(static_cast<as_object*>(r ? r->get_root_movie() : nullptr)));
    }
    if (flags & PRELOAD_PARENT)
        env->set_register(next++, env->get_variable("_parent"));
    if (flags & PRELOAD_GLOBAL) {
        player* owner = get_player();
        env->set_register(next++, as_value(owner ? owner->get_global() : nullptr));
    }
}

void as_s_function::operator()(const fn_call& call)
{
    // A strong reference for the whole call, since the code may remove the clip that m_target
    // holds weakly.
    smart_ptr<as_object> defining_clip(m_target.get_ptr());

    as_environment* env = call.env;
    if (call.this_ptr && call.this_ptr->get_environment())
        env = call.this_ptr->get_environment();
    if (!env)
        return;

    as_object* this_ptr = call.this_ptr ? call.this_ptr : env->get_target();
    smart_ptr<as_object> keep_this(this_ptr);
    if (this_ptr) {
        if (as_object* redirect = this_ptr->get_this_redirect())
            this_ptr = redirect;
    }
    // Held apart from keep_this, because super is still read from the first object after the
    // redirect.
    smart_ptr<as_object> keep_redirect(this_ptr);

    // Code runs in the timeline where it was written.
    if (defining_clip && defining_clip->is(AS_CHARACTER) &&
        static_cast<character*>(defining_clip.get_ptr())->get_depth() != 0) {
        if (as_environment* own = defining_clip->get_environment())
            env = own;
    }

    // Read before the barrier goes in, so the reset below goes back to the point before this call
    // added anything.
    const int locals_before = env->get_local_frame_count();
    env->add_frame_barrier();
    if (m_is_function2) {
        set_up_function2(env, call, this_ptr);
    } else {
        const int passed = call.nargs < m_args.size() ? call.nargs : m_args.size();
        for (int i = 0; i < passed; ++i)
            env->add_local(m_args[i].m_name, call.arg(i));
        env->set_local("this", as_value(this_ptr));
        if (call.this_ptr)
            env->add_local("super", as_value(call.this_ptr->get_proto()));
    }

    const int stack_before = env->stack_size();
    m_action_buffer.execute(env, m_start_pc, m_length, call.result, m_with_stack, m_is_function2);

    // The caller must find its stack as deep as before. If it held 5 values and the code leaves 7,
    // two are dropped; if it leaves 3, two undefined values are pushed.
    if (env->stack_size() > stack_before)
        env->drop(env->stack_size() - stack_before);
    while (env->stack_size() < stack_before)
        env->push(as_value());
    env->set_local_frame_count(locals_before);
    if (m_is_function2) {
        env->close_arguments();
        env->pop_register_block();
    }
}

} // namespace swfrt
