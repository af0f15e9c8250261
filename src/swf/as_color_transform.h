#pragma once
// as_color_transform: flash.geom.ColorTransform, eight numbers read and
// written by name without regard to case. Writing "rgb" turns it into a
// pure offset colour.
#include "swf/swfrt_object.h"
#include "swf/swfrt_types.h"

namespace swfrt {

struct fn_call;

class as_color_transform : public as_object {
public:
    explicit as_color_transform(player* owner) : as_object(owner) {}

    bool is(int class_id) const override { return class_id == AS_COLOR_TRANSFORM || class_id == AS_OBJECT; }
    void set_member(const vx_stringi& name, const as_value& value) override;
    bool get_member(const vx_stringi& name, as_value* out) override;

    cxform m_transform;
};

// 1..8 for the multipliers then the offsets, 9 for "rgb", 10 for any
// other name.
int get_color_transform_member(const vx_stringi& name);
void as_global_color_transform_ctor(const fn_call& fn);

} // namespace swfrt
