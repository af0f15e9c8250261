#pragma once
// as_transform: flash.geom.Transform bound to one clip. Assigning a
// ColorTransform to "colorTransform" copies its values into the clip once;
// the geometric members read undefined and ignore writes.
#include "swf/smart_ptr.h"
#include "swf/swfrt_object.h"

namespace swfrt {

class as_color_transform;
class character;
struct fn_call;

class as_transform : public as_object {
public:
    as_transform(player* owner, character* target);
    ~as_transform() override;

    bool is(int class_id) const override { return class_id == AS_TRANSFORM || class_id == AS_OBJECT; }
    void set_member(const vx_stringi& name, const as_value& value) override;
    bool get_member(const vx_stringi& name, as_value* out) override;
    void visit_refs(ref_visitor& visitor) override
    {
        as_object::visit_refs(visitor);
        visitor(m_color_transform);
        visitor(m_target);
    }

private:
    as_value m_color_transform;  // the last ColorTransform assigned, or null
    as_value m_target;           // the clip, kept alive
};

// 1 "colorTransform", 2..5 the geometric members, 6 any other name.
int get_transform_member(const vx_stringi& name);
void as_global_transform_ctor(const fn_call& fn);

} // namespace swfrt
