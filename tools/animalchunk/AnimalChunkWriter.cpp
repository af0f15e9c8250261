/*
 * Serialises land animals into the byte stream of a saved chunk. AnimalChunk writes a version and
 * a count and then runs Write for each animal, while LandAnimalRecord runs the same Write once
 * without that header. Nothing in the stream names a field, so the order and width of the calls
 * are the format.
 */
#include "animalchunk/AnimalChunkWriter.h"

#include "baselib/ChunkBytes.h"
#include "baselib/Persistence.h"

namespace animalchunk {

namespace {

// These versions are fixed for the parts written here; the land-animal part instead takes its
// version from the record.
constexpr uint32_t kChunkVersion = 1;
constexpr uint32_t kEntityVersion = 2;
constexpr uint32_t kAnimatedVersion = 1;
constexpr uint32_t kMovingVersion = 1;
constexpr uint32_t kAnimalVersion = 2;

using P = CPersistence;

void Write(IJ6Chunk& c, const SLandAnimal& a, uint32_t classId)
{
    P::SAVE_UINT32(c, classId);
    P::SAVE_UINT32(c, kEntityVersion);
    P::SAVE_UINT16(c, a.id);
    P::SAVE_UINT8(c, a.type);
    // Packs the position into one value with x in the low and y in the high 16 bits: x = 3, y = 2
    // gives 0x00020003.
    P::SAVE_UINT32(c, static_cast<uint32_t>(a.x) | static_cast<uint32_t>(a.y) << 16);
    P::SAVE_UINT8(c, a.amount);
    P::SAVE_UINT8(c, a.kind);
    P::SAVE_UINT8(c, a.owner);
    P::SAVE_UINT32(c, a.flags);
    P::SAVE_UINT32(c, a.uniqueId);
    P::SAVE_UINT32(c, kAnimatedVersion);
    P::SAVE_UINT8(c, a.frame);
    // Zeros like this one hold the place of values SLandAnimal does not carry; leaving one out
    // would shift everything after it.
    P::SAVE_UINT8(c, 0);  // class byte
    P::SAVE_UINT16(c, a.gfxJob);
    P::SAVE_UINT16(c, 0);  // class values
    P::SAVE_UINT16(c, 0);
    P::SAVE_INT32(c, a.lastAnimationTick);
    P::SAVE_INT32(c, a.bookedSlot);
    // No events, so no event data follows.
    P::SAVE_UINT32(c, 0);  // events
    P::SAVE_UINT32(c, kMovingVersion);
    P::SAVE_UINT8(c, a.direction);
    P::SAVE_UINT8(c, a.stepRemaining);
    P::SAVE_UINT8(c, 0);  // moving class byte
    P::SAVE_INT32(c, 0);  // moving class value
    P::SAVE_UINT8(c, 0);  // no walking object
    P::SAVE_UINT32(c, kAnimalVersion);
    P::SAVE_UINT8(c, a.walkResult);
    P::SAVE_UINT8(c, a.stepTime);
    P::SAVE_UINT8(c, a.taskKind);
    P::SAVE_UINT8(c, 0);  // task byte
    P::SAVE_UINT8(c, a.frameCount);
    P::SAVE_UINT8(c, 0);  // tick difference
    P::SAVE_UINT32(c, 0);  // spare
    P::SAVE_INT32(c, a.deadCounter);
    P::SAVE_INT32(c, a.jobKind);
    P::SAVE_UINT32(c, a.version);
    P::SAVE_INT32(c, a.flightCheck);
    P::SAVE_INT32(c, a.walkCount);
    P::SAVE_INT32(c, a.flightSteps);
    P::SAVE_INT32(c, a.enemyPosition);
    P::SAVE_INT32(c, a.homePosition);
    P::SAVE_INT32(c, a.lastFlightDirection);
    // The tail must match the version written above: 1 adds nothing, 2 adds two values, 3 adds
    // these and two more.
    if (a.version >= 2) {
        P::SAVE_INT32(c, a.previousPosition);
        P::SAVE_UINT8(c, a.jobIndex);
    }
    if (a.version >= 3) {
        P::SAVE_INT32(c, a.stuck);
        P::SAVE_INT32(c, a.wrongLand);
    }
}

} // namespace

std::vector<uint8_t> LandAnimalRecord(const SLandAnimal& animal, uint32_t classId)
{
    return SavedBytes([&](IJ6Chunk& c) { Write(c, animal, classId); });
}

// An empty list still gives a valid header with count 0. All records share the one class id.
std::vector<uint8_t> AnimalChunk(const std::vector<SLandAnimal>& animals, uint32_t classId)
{
    return SavedBytes([&](IJ6Chunk& c) {
        P::SAVE_UINT32(c, kChunkVersion);
        P::SAVE_INT32(c, static_cast<int32_t>(animals.size()));
        for (const SLandAnimal& a : animals)
            Write(c, a, classId);
    });
}

} // namespace animalchunk
