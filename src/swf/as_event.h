#pragma once
// as_event and as_mouse_event: flash.Events and its MouseEvent constants.
// They exist with the expected shape; nothing dispatches events.
#include "swf/swfrt_object.h"

namespace swfrt {

class as_event : public as_object {
public:
    explicit as_event(player* owner) : as_object(owner) {}
    bool is(int class_id) const override { return class_id == AS_EVENT || class_id == AS_OBJECT; }
};

// Not an as_event for is(): only its own id and 0.
class as_mouse_event : public as_event {
public:
    explicit as_mouse_event(player* owner) : as_event(owner) {}
    bool is(int class_id) const override { return class_id == AS_MOUSE_EVENT || class_id == AS_OBJECT; }
};

// flash.Events with its member "MouseEvent".
as_object* event_init(player* owner);
// MouseEvent with CLICK = "click".
as_object* mouse_event_init(player* owner);

} // namespace swfrt
