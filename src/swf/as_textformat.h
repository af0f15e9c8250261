#pragma once
// as_textformat: the TextFormat record. Its attributes are ordinary
// members, set by the constructor's arguments in a fixed order and read
// and written by the text fields.
#include "swf/swfrt_object.h"

namespace swfrt {

struct fn_call;

class as_textformat : public as_object {
public:
    explicit as_textformat(player* owner) : as_object(owner) {}

    bool is(int class_id) const override { return class_id == AS_TEXTFORMAT || class_id == AS_OBJECT; }
};

// The constructor's attribute names in argument order.
constexpr int k_textformat_attribute_count = 13;
extern const char* const k_textformat_attributes[k_textformat_attribute_count];

void as_global_textformat_ctor(const fn_call& fn);

} // namespace swfrt
