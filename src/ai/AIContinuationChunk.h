#pragma once
// Chunk 151: what the computer players keep that chunk 150 leaves out and a
// continued game reads: every entity record of the AI (link, tick, tower
// fighter values) and, per normal sector AI, the intruder-type index, the
// medic count and its priest task forces' next spell ticks. Without it a
// loaded game went another way than the one it was saved from.
//
// Record (32-bit words): 0xA5951000, version 1, n, n entity records {id,
// link, tick, tower values present (0/1), own, allied, enemy} by rising id,
// m, m sector records {player, sector-AI index, intruder-type index, medic
// count, k, k priest records {place in the group's class-3 list, next
// spell tick}} by rising player and index, 0xA5951001.
#include <cstdint>

#include "baselib/IJ6Chunk.h"

class CAIContinuationChunk final : public IJ6ChunkObject {
public:
    static constexpr uint32_t kSignature = 0xA5951000u;
    static constexpr uint32_t kEndSignature = 0xA5951001u;
    static constexpr uint32_t kVersion = 1;

    // Whether a game has state to keep here: some player AI exists.
    static bool InGame();

    // Raises CJ6InvalidMapException on a damaged record, one naming an
    // entity or sector AI that does not exist, or a value out of range;
    // nothing is changed then.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;
};

// The one object of the process.
CAIContinuationChunk& AIContinuationChunk();
