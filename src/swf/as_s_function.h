#pragma once
// as_s_function: a function defined by DefineFunction or DefineFunction2
// byte code. It holds a copy of the action buffer it was defined in (the
// code block is shared), the With objects in force at its definition and a
// weak link to the clip on whose timeline it was defined. A call sets up a
// frame of locals (and, for DefineFunction2, a block of registers) on an
// environment and runs its slice of the code through the interpreter.
#include <cstdint>

#include "swf/action_buffer.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_function.h"

namespace swfrt {

class as_s_function : public as_function {
public:
    // DefineFunction2 flags.
    enum : uint16_t {
        PRELOAD_THIS = 0x01,
        SUPPRESS_THIS = 0x02,
        PRELOAD_ARGUMENTS = 0x04,
        SUPPRESS_ARGUMENTS = 0x08,
        PRELOAD_SUPER = 0x10,
        SUPPRESS_SUPER = 0x20,
        PRELOAD_ROOT = 0x40,
        PRELOAD_PARENT = 0x80,
        PRELOAD_GLOBAL = 0x100,
    };

    as_s_function(player* owner, const action_buffer& buffer, int start_pc,
                  const array<with_stack_entry>& with_stack);

    bool is(int class_id) const override
    {
        return class_id == AS_S_FUNCTION || class_id == AS_FUNCTION || class_id == AS_OBJECT;
    }
    // The function methods ("call") first, then the members.
    bool get_member(const vx_stringi& name, as_value* out) override;
    void operator()(const fn_call& call) override;
    // The With objects captured at definition besides the members.
    void visit_refs(ref_visitor& visitor) override;

    // Filled by the defining action.
    void set_length(int length) { m_length = length; }
    void add_arg(int register_number, const vx_string& name);
    void set_function2(uint8_t register_count, uint16_t flags);
    void set_target(as_object* target) { m_target = target; }

    const action_buffer& get_action_buffer() const { return m_action_buffer; }
    int get_start_pc() const { return m_start_pc; }
    int get_length() const { return m_length; }
    bool is_function2() const { return m_is_function2; }
    int get_arg_count() const { return m_args.size(); }

private:
    struct arg_spec {
        int m_register = 0;  // 0: a local of that name
        vx_string m_name;
    };

    void set_up_function2(as_environment* env, const fn_call& call, as_object* this_ptr);

    action_buffer m_action_buffer;
    array<with_stack_entry> m_with_stack;
    int m_start_pc;
    int m_length = 0;
    array<arg_spec> m_args;
    bool m_is_function2 = false;
    uint8_t m_local_register_count = 0;
    uint16_t m_function2_flags = 0;
    weak_ptr<as_object> m_target;
};

} // namespace swfrt
