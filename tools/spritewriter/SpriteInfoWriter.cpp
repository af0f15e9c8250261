/*
 * Keeps the whole sprite table in memory, zero until set, so ids never passed to Set come out as
 * empty records.
 */
#include "spritewriter/SpriteInfoWriter.h"

#include "Utils/ByteOrder.h"

namespace spritewriter {

CSpriteInfoWriter::CSpriteInfoWriter() : m_vTable(kBytes, 0) {}

// Ids outside the table are ignored. Record 2 starts at byte 20.
void CSpriteInfoWriter::Set(int id, int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t frames)
{
    if (id < 0 || id >= kSprites)
        return;
    uint8_t* p = &m_vTable[static_cast<size_t>(id) * 10];
    ByteOrder::PutLE16(p, static_cast<uint16_t>(left));
    ByteOrder::PutLE16(p + 2, static_cast<uint16_t>(top));
    ByteOrder::PutLE16(p + 4, static_cast<uint16_t>(right));
    ByteOrder::PutLE16(p + 6, static_cast<uint16_t>(bottom));
    p[8] = frames;
    p[9] = 0;
}

std::vector<uint8_t> CSpriteInfoWriter::Build(int size) const
{
    std::vector<uint8_t> out = m_vTable;
    // A size of 0 or less gives an empty result; 15 keeps record 0 and half of record 1.
    out.resize(size > 0 ? static_cast<size_t>(size) : 0, 0);
    return out;
}

} // namespace spritewriter
