// Seeds: zlib streams made here from generated payloads (text, noise, long
// runs, empty, stored blocks), whole, truncated, with a damaged byte, with
// bytes after the stream and with bytes before it.
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "support/SeedWriter.h"

namespace {

using bytes = std::vector<uint8_t>;

bytes compressed(const bytes& payload, int level)
{
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    bytes out(size);
    if (compress2(out.data(), &size, payload.data(), static_cast<uLong>(payload.size()), level) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// Control bytes of the target: prefix length in the low 3 bits, chunk seed.
bytes seed(int prefix, uint8_t chunk_seed, const bytes& stream)
{
    bytes out = {static_cast<uint8_t>(prefix & 7), chunk_seed};
    for (int i = 0; i < prefix; ++i)
        out.push_back(static_cast<uint8_t>('F' + i));
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    std::mt19937 rng(7);
    bytes text;
    const std::string words = "the menu movie inflates its body and seeks back to read the tags again ";
    while (text.size() < 9000)
        text.insert(text.end(), words.begin(), words.end());
    bytes noise(3000);
    for (auto& b : noise)
        b = static_cast<uint8_t>(rng());
    const bytes runs(300000, 'r');

    const bytes z_text = compressed(text, 9);
    w.Add("text", seed(0, 1, z_text));
    w.Add("text-after-header", seed(7, 2, z_text));
    w.Add("noise", seed(0, 3, compressed(noise, 6)));
    w.Add("runs", seed(3, 4, compressed(runs, 9)));
    w.Add("empty", seed(0, 5, compressed({}, 6)));
    w.Add("stored", seed(0, 6, compressed(noise, 0)));
    bytes truncated = z_text;
    truncated.resize(truncated.size() / 2);
    w.Add("truncated", seed(0, 7, truncated));
    bytes damaged = z_text;
    damaged[damaged.size() / 3] ^= 0x5A;
    w.Add("damaged", seed(0, 8, damaged));
    bytes trailer = z_text;
    trailer[trailer.size() - 1] ^= 1;  // wrong checksum
    w.Add("bad-checksum", seed(0, 9, trailer));
    bytes tail = compressed(text, 1);
    tail.insert(tail.end(), {0xDE, 0xAD, 0xBE, 0xEF, 0x00});
    w.Add("bytes-after-stream", seed(5, 10, tail));
    w.Add("no-zlib-header", seed(0, 11, {0xFF, 0xFF, 0x00, 0x01, 0x02}));
    return w.Finish();
}
