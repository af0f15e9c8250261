#pragma once
// Chunk 165 (the animals of a save) written field by field, in any of the
// land-animal record versions the game reads: version 3 (what it writes),
// version 2 (no stuck and wrong-land counters) and version 1 (also no
// previous position and job index). The byte layouts are the reader's
// (src/mapobjects/IEntity.cpp, IAnimatedEntity.cpp, IMovingEntity.cpp,
// nature/animals/CAnimal.cpp and CLandAnimal.cpp); the class id is the
// running program's id of "CLandAnimal".
#include <cstdint>
#include <vector>

namespace animalchunk {

struct SLandAnimal {
    uint32_t version = 3;  // of the land-animal part
    // Entity part.
    uint16_t id = 2;
    uint8_t type = 4;
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t amount = 1;
    uint8_t kind = 128;
    uint8_t owner = 0;
    uint32_t flags = 0x02000100u;  // ready and visible
    uint32_t uniqueId = 1;
    // Animated part (no events).
    uint8_t frame = 0;
    uint16_t gfxJob = 0;
    int32_t lastAnimationTick = 0;
    int32_t bookedSlot = -1;
    // Moving part (no walking object).
    uint8_t direction = 0;
    uint8_t stepRemaining = 0;
    // Animal part.
    uint8_t walkResult = 0;
    uint8_t stepTime = 0;
    uint8_t taskKind = 17;  // WAIT
    uint8_t frameCount = 1;
    int32_t deadCounter = 0;
    int32_t jobKind = 0;
    // Land-animal part.
    int32_t flightCheck = 0;
    int32_t walkCount = 0;
    int32_t flightSteps = 0;
    int32_t enemyPosition = 0;
    int32_t homePosition = 0;
    int32_t lastFlightDirection = -1;
    int32_t previousPosition = 0;  // version 2 and up
    uint8_t jobIndex = 0;          // version 2 and up
    int32_t stuck = 0;             // version 3
    int32_t wrongLand = 0;         // version 3
};

// One record as CPersistence writes it: the class id, then the parts.
std::vector<uint8_t> LandAnimalRecord(const SLandAnimal& animal, uint32_t classId);
// Version 1, the count, the records.
std::vector<uint8_t> AnimalChunk(const std::vector<SLandAnimal>& animals, uint32_t classId);

} // namespace animalchunk
