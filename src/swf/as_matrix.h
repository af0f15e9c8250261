#pragma once
// as_matrix: flash.geom.Matrix, a 2-D affine transform of 32-bit floats.
// Its six values are reached only through the constructor and methods;
// each method puts its elementary transform after the stored one.
#include "swf/swfrt_object.h"
#include "swf/swfrt_types.h"

namespace swfrt {

struct fn_call;

class as_matrix : public as_object {
public:
    explicit as_matrix(player* owner);

    bool is(int class_id) const override { return class_id == AS_MATRIX || class_id == AS_OBJECT; }

    matrix m_matrix;
};

// Arguments 1..6 go to m00, m01, m10, m11, m02, m12 in that order.
void as_global_matrix_ctor(const fn_call& fn);
void as_matrix_translate(const fn_call& fn);
void as_matrix_rotate(const fn_call& fn);
void as_matrix_scale(const fn_call& fn);
void as_matrix_concat(const fn_call& fn);
void as_matrix_clone(const fn_call& fn);
void as_matrix_invert(const fn_call& fn);
void as_matrix_transformPoint(const fn_call& fn);

} // namespace swfrt
