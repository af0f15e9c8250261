/*
 * Walks the chunks of a RIFF file through a caller's read function and accepts it only if a
 * supported PCM format is followed by a non-empty data chunk. The memory overload supplies
 * ReadMemory as that function, so buffers take the same walk. PlayableMusicType looks for Ogg in
 * the first four bytes and otherwise falls back on the walk. A failed read counts as a refusal.
 */
#include "sound/SoundFileCheck.h"

#include <cstring>

#include "Utils/ByteOrder.h"

namespace {

struct SMemory {
    const uint8_t* data;
    size_t size;
};

bool ReadMemory(void* source, uint32_t offset, void* buffer, uint32_t size)
{
    const SMemory& m = *static_cast<const SMemory*>(source);
    // Subtracting after the first test avoids the wrap that offset + size could have in 32 bits.
    if (offset > m.size || size > m.size - offset)
        return false;
    std::memcpy(buffer, m.data + offset, size);
    return true;
}

bool Tag(const uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

bool PlayableFormat(const uint8_t* fmt)
{
    const uint16_t tag = ByteOrder::GetLE16(fmt);
    const uint16_t channels = ByteOrder::GetLE16(fmt + 2);
    const uint32_t rate = ByteOrder::GetLE32(fmt + 4);
    const uint16_t align = ByteOrder::GetLE16(fmt + 12);
    const uint16_t bits = ByteOrder::GetLE16(fmt + 14);
    // The block size must agree with the other fields: 2 channels of 16 bits need an align of 4.
    return tag == 1 && (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate >= 4000 &&
           rate <= 192000 && align == channels * bits / 8;
}

} // namespace

bool IsPlayablePcmWav(SoundReadAtFn read, void* source, uint32_t length)
{
    uint8_t head[12];
    if (length < sizeof head || !read(source, 0, head, sizeof head) || !Tag(head, "RIFF") || !Tag(head + 8, "WAVE"))
        return false;
    // The effect loader reads every chunk up to the data into memory and
    // wants the format before anything but fact and list chunks.
    bool haveFormat = false;
    uint32_t pos = sizeof head;
    // pos never passes length, so the unsigned subtraction cannot wrap. With length 1044, a
    // 16-byte format chunk moves pos from 12 to 36 and the data header to 44, which leaves exactly
    // 1000 bytes.
    while (length - pos >= 8) {
        uint8_t chunk[8];
        if (!read(source, pos, chunk, sizeof chunk))
            return false;
        const uint32_t size = ByteOrder::GetLE32(chunk + 4);
        pos += 8;
        if (size > length - pos)
            return false;
        if (Tag(chunk, "fmt ")) {
            uint8_t fmt[16];
            if (haveFormat || size < sizeof fmt || !read(source, pos, fmt, sizeof fmt) || !PlayableFormat(fmt))
                return false;
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            return haveFormat && size > 0;
        } else if (!haveFormat && !Tag(chunk, "fact") && !Tag(chunk, "LIST")) {
            return false;
        }
        pos += size;
    }
    return false;
}

bool IsPlayablePcmWav(const uint8_t* data, size_t size)
{
    // The bound keeps the cast to 32 bits below lossless.
    if (!data || size > 0x7FFFFFFF)
        return false;
    SMemory m{data, size};
    return IsPlayablePcmWav(&ReadMemory, &m, static_cast<uint32_t>(size));
}

Mix_MusicType PlayableMusicType(SoundReadAtFn read, void* source, uint32_t length)
{
    uint8_t magic[4];
    if (length < sizeof magic || !read(source, 0, magic, sizeof magic))
        return MUS_NONE;
    if (Tag(magic, "OggS"))
        return MUS_OGG;
    return IsPlayablePcmWav(read, source, length) ? MUS_WAV : MUS_NONE;
}
