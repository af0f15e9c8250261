#pragma once
// as_date: the ActionScript Date, reduced to the local date and time of its
// creation. Each date carries its own ten hidden getters; there are no
// setters and no other moments.
#include <cstdint>

#include "swf/swfrt_object.h"

namespace swfrt {

struct fn_call;

class as_date : public as_object {
public:
    // Arguments are not supported: they are logged and ignored.
    explicit as_date(const fn_call& call);

    bool is(int class_id) const override { return class_id == AS_DATE || class_id == AS_OBJECT; }
    uint64_t get_time() const { return m_time; }

private:
    uint64_t m_time;  // seconds since the epoch
};

void as_global_date_ctor(const fn_call& fn);

} // namespace swfrt
