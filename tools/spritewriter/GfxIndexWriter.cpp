/*
 * Lays out gfx index files in memory and writes those a set selects, one file per selected bit.
 */
#include "spritewriter/GfxIndexWriter.h"

#include "Utils/ByteOrder.h"
#include "texwriter/PvrWriter.h"

namespace spritewriter {

std::vector<uint8_t> BuildGfxIndexFile(uint32_t version, const std::vector<uint32_t>& entries)
{
    // The 20 bytes are 16 zeros and the version, so entry 2 starts at byte 28, as EntryOffset(2)
    // says.
    std::vector<uint8_t> out(20 + 4 * entries.size(), 0);
    ByteOrder::PutLE32(&out[16], version);
    for (size_t i = 0; i < entries.size(); ++i)
        ByteOrder::PutLE32(&out[20 + 4 * i], entries[i]);
    return out;
}

bool WriteGfxIndexSet(const std::string& folder, const SGfxIndexSet& s, std::string* error)
{
    const std::string stem = folder + "/" + std::to_string(s.set);
    const char* const extensions[4] = {".gil", ".dil", ".jil", ".sil"};
    const std::vector<uint32_t>* entries[4] = {&s.gil, &s.dil, &s.jil, &s.sil};
    for (int f = 0; f < 4; ++f) {
        // Bit f selects extension f: files = 5 writes .gil and .jil. A failed write stops the loop
        // and leaves earlier files in place.
        if (!(s.files & (1u << f)))
            continue;
        if (!texwriter::WriteFileBytes(stem + extensions[f], BuildGfxIndexFile(s.version, *entries[f]), error))
            return false;
    }
    return true;
}

} // namespace spritewriter
