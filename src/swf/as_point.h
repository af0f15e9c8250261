#pragma once
// as_point: flash.geom.Point, a 2-D point of 32-bit floats with add,
// subtract and normalize. "x", "y" and the computed "length" are read
// without regard to case.
#include "swf/swfrt_object.h"

namespace swfrt {

struct fn_call;

class as_point : public as_object {
public:
    as_point(player* owner, float x, float y);

    bool is(int class_id) const override { return class_id == AS_POINT || class_id == AS_OBJECT; }
    void set_member(const vx_stringi& name, const as_value& value) override;
    bool get_member(const vx_stringi& name, as_value* out) override;

    float m_x;
    float m_y;
};

void as_global_point_ctor(const fn_call& fn);
void as_point_add(const fn_call& fn);
void as_point_subtract(const fn_call& fn);
void as_point_normalize(const fn_call& fn);

} // namespace swfrt
