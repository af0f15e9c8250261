#pragma once
// Writer of the gfx index files "Gfx/<set>.gil", ".dil", ".jil", ".sil":
// 16 bytes of zero, the u32 version, then u32 entries (little-endian). The
// .dil, .jil and .sil entries are byte offsets into the set's .gil, .dil and
// .jil files; EntryOffset gives the offset of an entry index.
#include <cstdint>
#include <string>
#include <vector>

namespace spritewriter {

std::vector<uint8_t> BuildGfxIndexFile(uint32_t version, const std::vector<uint32_t>& entries);
constexpr uint32_t EntryOffset(uint32_t index) { return 20 + 4 * index; }

// One set: the files named by the bits of `files` (1 .gil, 2 .dil, 4 .jil,
// 8 .sil), each with its entries (possibly none).
struct SGfxIndexSet {
    int set = 0;
    uint32_t version = 0;
    std::vector<uint32_t> gil, dil, jil, sil;
    unsigned int files = 0xF;
};
// Writes the set's files into folder (which must exist); false with a reason.
bool WriteGfxIndexSet(const std::string& folder, const SGfxIndexSet& set, std::string* error = nullptr);

} // namespace spritewriter
