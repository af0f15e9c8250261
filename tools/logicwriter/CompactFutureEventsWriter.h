#pragma once
// The compact form of chunk 142: the wheel is compacted first, then the 32
// bucket heads and the used event records are written between the two
// signatures, after the event count.
#include <cstdint>
#include <vector>

class CFutureEvents;

std::vector<uint8_t> CompactFutureEventsChunk(CFutureEvents& events);
