#pragma once
// as_timer: the handle setInterval gives out. It keeps the function, the
// interval and the extra arguments and sits in the root's advance list,
// but its step is empty: intervals never fire. clearInterval takes it out.
#include "swf/container_array.h"
#include "swf/swfrt_object.h"

namespace swfrt {

struct fn_call;

class as_timer : public as_object {
public:
    // The call supplies the player and the arguments from index 3 on.
    as_timer(const as_value& function, double milliseconds, const fn_call& call);

    bool is(int class_id) const override { return class_id == AS_TIMER || class_id == AS_OBJECT; }
    void advance(float delta) override;
    // The function and the arguments besides the members.
    void visit_refs(ref_visitor& visitor) override
    {
        as_object::visit_refs(visitor);
        visitor(m_function);
        for (int i = 0; i < m_arguments.size(); ++i)
            visitor(m_arguments[i]);
    }
    void clear();

    float get_interval() const { return m_interval; }
    const as_value& get_function() const { return m_function; }
    const array<as_value>& get_arguments() const { return m_arguments; }

private:
    float m_interval;  // seconds
    as_value m_function;
    array<as_value> m_arguments;
};

} // namespace swfrt
