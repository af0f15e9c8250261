#pragma once
// as_color: the "Color" handle on one clip's colour transform. It works on
// the multipliers only: setRGB and setTransform write them, getRGB and
// getTransform derive every value from them. The clip is held weakly.
#include "swf/smart_ptr.h"
#include "swf/swfrt_object.h"
#include "swf/swfrt_types.h"

namespace swfrt {

class character;
struct fn_call;

class as_color : public as_object {
public:
    as_color(player* owner, character* target);
    ~as_color() override;

    bool is(int class_id) const override { return class_id == AS_COLOR || class_id == AS_OBJECT; }
    // The clip while it lives; a dead one is let go.
    character* get_target();
    const cxform& get_base() const { return m_base; }

private:
    weak_ptr<character> m_target;
    cxform m_base;  // the clip's transform when this Color was made
};

// ceil(multiplier x 255) as unsigned, negative as 0, low 8 bits.
int color_channel_byte(float multiplier);

void as_global_color_ctor(const fn_call& fn);
void as_color_getRGB(const fn_call& fn);
void as_color_setRGB(const fn_call& fn);
void as_color_gettransform(const fn_call& fn);
void as_color_settransform(const fn_call& fn);

} // namespace swfrt
