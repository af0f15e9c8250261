#pragma once
// as_netconnection: the "NetConnection" stub. Only connect(null) answers
// true; there is no networking, and "NetStream" makes nothing.
#include "swf/swfrt_object.h"

namespace swfrt {

struct fn_call;

class as_netconnection : public as_object {
public:
    explicit as_netconnection(player* owner);
    bool is(int class_id) const override { return class_id == AS_NETCONNECTION || class_id == AS_OBJECT; }
};

void as_global_netconnection_ctor(const fn_call& fn);
void as_netconnection_connect(const fn_call& fn);
// Logs that video is missing and leaves the result undefined.
void as_global_netstream_ctor(const fn_call& fn);

} // namespace swfrt
