/*
 * Lays the events out in one buffer sized up front: start signature, count, records, end
 * signature.
 */
#include "logicwriter/CompactFutureEventsWriter.h"

#include "Utils/ByteOrder.h"
#include "logic/FutureEvents.h"

std::vector<uint8_t> CompactFutureEventsChunk(CFutureEvents& events)
{
    // Has to come before Count and StoreRecords, which write the records as one unbroken run from
    // kFirstBucket.
    events.Compactify();
    const int count = events.Count() < 0 ? 0 : events.Count();
    const int stored = count + CFutureEvents::kBuckets;
    std::vector<uint8_t> out(12 + static_cast<size_t>(stored) * CFutureEvents::kRecordSize);
    ByteOrder::PutLE32(out.data(), CFutureEvents::kSignatureStart);
    ByteOrder::PutLE32(out.data() + 4, static_cast<uint32_t>(count));
    events.StoreRecords(out.data() + 8, CFutureEvents::kFirstBucket, stored);
    ByteOrder::PutLE32(out.data() + out.size() - 4, CFutureEvents::kSignatureEnd);
    return out;
}
