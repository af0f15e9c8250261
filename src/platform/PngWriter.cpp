/*
 * Builds the whole PNG in memory before touching the disk. The rows are copied top first,
 * compressed as one zlib stream and framed as chunks behind the signature, and only then is the
 * file opened. A failed size check or compression therefore leaves an existing file at the path as
 * it was.
 */
#include "platform/PngWriter.h"

#include <zlib.h>

#include <cstdio>

#include "Utils/ByteOrder.h"

namespace platform {

namespace {

void AppendBE32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4];
    ByteOrder::PutBE32(b, v);
    out.insert(out.end(), b, b + 4);
}

// The checksum covers type and data but not the length, so its start is noted after the length
// went in. It is an offset, not a pointer, because the inserts may reallocate the buffer.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
{
    AppendBE32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    AppendBE32(out, static_cast<uint32_t>(crc));
}

} // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool bottomUp)
{
    // Widened before multiplying, so that the product is not computed in int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    const size_t stride = static_cast<size_t>(width) * 4;
    // Every row starts with filter byte 0 (none).
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        // With height 3 and bottomUp, rows 0, 1, 2 come from source rows 2, 1, 0.
        const int src = bottomUp ? height - 1 - row : row;
        raw.push_back(0);
        const uint8_t* line = rgba.data() + static_cast<size_t>(src) * stride;
        raw.insert(raw.end(), line, line + stride);
    }
    // The worst-case size; compress2 replaces it with the real length, to which the buffer is then
    // cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    AppendBE32(header, static_cast<uint32_t>(width));
    AppendBE32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter set, no interlace
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // Closing flushes buffered bytes, so a full disk may show only here.
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}

} // namespace platform
