#include "animalchunk/AnimalChunkWriter.h"

#include "Utils/ByteOrder.h"

namespace animalchunk {

namespace {

constexpr uint32_t kChunkVersion = 1;
constexpr uint32_t kEntityVersion = 2;
constexpr uint32_t kAnimatedVersion = 1;
constexpr uint32_t kMovingVersion = 1;
constexpr uint32_t kAnimalVersion = 2;

class CBytes {
public:
    void U8(uint32_t v) { m_v.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v)
    {
        uint8_t b[2];
        ByteOrder::PutLE16(b, static_cast<uint16_t>(v));
        m_v.insert(m_v.end(), b, b + 2);
    }
    void U32(uint32_t v)
    {
        uint8_t b[4];
        ByteOrder::PutLE32(b, v);
        m_v.insert(m_v.end(), b, b + 4);
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    std::vector<uint8_t>& Bytes() { return m_v; }

private:
    std::vector<uint8_t> m_v;
};

void Write(CBytes& out, const SLandAnimal& a, uint32_t classId)
{
    out.U32(classId);
    out.U32(kEntityVersion);
    out.U16(a.id);
    out.U8(a.type);
    out.U32(static_cast<uint32_t>(a.x) | static_cast<uint32_t>(a.y) << 16);
    out.U8(a.amount);
    out.U8(a.kind);
    out.U8(a.owner);
    out.U32(a.flags);
    out.U32(a.uniqueId);
    out.U32(kAnimatedVersion);
    out.U8(a.frame);
    out.U8(0);  // class byte
    out.U16(a.gfxJob);
    out.U16(0);  // class values
    out.U16(0);
    out.I32(a.lastAnimationTick);
    out.I32(a.bookedSlot);
    out.U32(0);  // events
    out.U32(kMovingVersion);
    out.U8(a.direction);
    out.U8(a.stepRemaining);
    out.U8(0);  // moving class byte
    out.I32(0);  // moving class value
    out.U8(0);  // no walking object
    out.U32(kAnimalVersion);
    out.U8(a.walkResult);
    out.U8(a.stepTime);
    out.U8(a.taskKind);
    out.U8(0);  // task byte
    out.U8(a.frameCount);
    out.U8(0);  // tick difference
    out.U32(0);  // spare
    out.I32(a.deadCounter);
    out.I32(a.jobKind);
    out.U32(a.version);
    out.I32(a.flightCheck);
    out.I32(a.walkCount);
    out.I32(a.flightSteps);
    out.I32(a.enemyPosition);
    out.I32(a.homePosition);
    out.I32(a.lastFlightDirection);
    if (a.version >= 2) {
        out.I32(a.previousPosition);
        out.U8(a.jobIndex);
    }
    if (a.version >= 3) {
        out.I32(a.stuck);
        out.I32(a.wrongLand);
    }
}

} // namespace

std::vector<uint8_t> LandAnimalRecord(const SLandAnimal& animal, uint32_t classId)
{
    CBytes out;
    Write(out, animal, classId);
    return std::move(out.Bytes());
}

std::vector<uint8_t> AnimalChunk(const std::vector<SLandAnimal>& animals, uint32_t classId)
{
    CBytes out;
    out.U32(kChunkVersion);
    out.I32(static_cast<int32_t>(animals.size()));
    for (const SLandAnimal& a : animals)
        Write(out, a, classId);
    return std::move(out.Bytes());
}

} // namespace animalchunk
