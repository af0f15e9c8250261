// Seeds for ai_event_queue_load: queues the queue itself writes (empty,
// part drained, full) and damaged variants.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "mapobjects/AIEventQueue.h"
#include "support/SeedWriter.h"

// Saves one queue at successive stages, empty, filled and partly drained, then derives the damaged
// seeds from the bytes of the filled one.
int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    CAIEventQueue q;
    auto saved = [&] { return SavedBytes([&](IJ6Chunk& c) { q.Save(c); }); };
    w.Add("empty", saved());
    for (int i = 1; i <= 5; ++i)
        q.Append(i, i, 100 + i, i << 16);
    // Taken before the two reads below, so the damaged variants start from a queue with nothing
    // consumed.
    const std::vector<uint8_t> five = saved();
    w.Add("five", five);
    q.PeekAIEvent(true);
    q.PeekAIEvent(true);
    w.Add("read_index_2", saved());
    std::vector<uint8_t> bad = five;
    bad[4] = 17;
    w.Add("record_size_17", bad);
    w.Add("short", std::vector<uint8_t>(five.begin(), five.end() - 3));
    return w.Finish();
}
