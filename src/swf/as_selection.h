#pragma once
// as_selection: the global "Selection". It holds no focus of its own; its
// one method hands a clip the set-focus event.
#include "swf/swfrt_object.h"

namespace swfrt {

struct fn_call;

class as_selection : public as_object {
public:
    explicit as_selection(player* owner) : as_object(owner) {}

    bool is(int class_id) const override { return class_id == AS_SELECTION || class_id == AS_OBJECT; }
};

// The Selection object with its method.
as_object* selection_init(player* owner);
void as_selection_setfocus(const fn_call& fn);

} // namespace swfrt
