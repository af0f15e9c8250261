// Seeds: blocks written by the LZHL compressor (one and several blocks),
// prefixed with the three control bytes of the target.
#include <random>
#include <string>
#include <vector>

#include "baselib/LZHL.h"
#include "support/SeedWriter.h"

namespace {

// Builds decoder inputs from lists of byte blocks: a mode byte, the output room with its high byte
// first, then the compressed blocks. One compressor writes all blocks of a stream, as the target
// reads them through one decompressor, so their order counts.
std::vector<uint8_t> Stream(const std::vector<std::vector<uint8_t>>& blocks, uint8_t mode, unsigned int room)
{
    std::vector<uint8_t> s = {mode, static_cast<uint8_t>(room >> 8), static_cast<uint8_t>(room)};
    LZHL_CHANDLE c = LZHLCreateCompressor();
    for (const auto& b : blocks) {
        std::vector<uint8_t> out(b.size() * 2 + 64);
        out.resize(LZHLCompress(c, out.data(), static_cast<unsigned int>(out.size()), b.data(),
                                static_cast<unsigned int>(b.size())));
        s.insert(s.end(), out.begin(), out.end());
    }
    LZHLDestroyCompressor(c);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    std::mt19937 rng(1);
    std::vector<uint8_t> text;
    const std::string words = "the carrier takes boards to the site and the soldier guards the tower ";
    while (text.size() < 6000)
        text.insert(text.end(), words.begin(), words.end());
    std::vector<uint8_t> noise(5000);
    for (auto& b : noise)
        b = static_cast<uint8_t>(rng());
    w.Add("empty", Stream({{}}, 0, 16));
    w.Add("abc", Stream({{'a', 'b', 'c'}}, 0, 3));
    w.Add("text", Stream({text}, 2, 100));
    w.Add("noise", Stream({noise}, 0, 5000));
    // Mode 3 sets both bits: bit 0 lets the target read on after the first block, bit 1 multiplies
    // the room by 64, so 300 gives 19200 bytes for 11021 unpacked ones.
    w.Add("blocks", Stream({{'x'}, text, noise, {}}, 3, 300));
    w.Add("runs", Stream({std::vector<uint8_t>(20000, 9)}, 2, 400));
    // Without bit 1 the room stays at 100 bytes, too few for the 6020 of the text.
    w.Add("short-room", Stream({text}, 0, 100));
    return w.Finish();
}
