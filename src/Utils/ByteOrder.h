#pragma once
// Little- and big-endian reads and writes of stored integers. Every stored
// format of the game is little-endian whatever the host; the few big-endian
// formats (fonts, some archives of the movie runtime) use the BE forms.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ByteOrder {

// The little-endian forms copy the whole value in one access (a byte swap
// first on a big-endian host): a run of stored words then costs one load or
// store each instead of one per byte.
template <class T>
inline T HostFromLE(T v)
{
    if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1)
        return v;
    else if constexpr (sizeof(T) == 2)
        return static_cast<T>(__builtin_bswap16(v));
    else if constexpr (sizeof(T) == 4)
        return static_cast<T>(__builtin_bswap32(v));
    else
        return static_cast<T>(__builtin_bswap64(v));
}

inline uint16_t GetLE16(const void* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return HostFromLE(v);
}

inline uint32_t GetLE32(const void* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return HostFromLE(v);
}

inline uint64_t GetLE64(const void* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return HostFromLE(v);
}

inline void PutLE16(void* p, uint16_t v)
{
    v = HostFromLE(v);
    std::memcpy(p, &v, sizeof v);
}

inline void PutLE32(void* p, uint32_t v)
{
    v = HostFromLE(v);
    std::memcpy(p, &v, sizeof v);
}

inline void PutLE64(void* p, uint64_t v)
{
    v = HostFromLE(v);
    std::memcpy(p, &v, sizeof v);
}

inline uint16_t GetBE16(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return static_cast<uint16_t>(b[0] << 8 | b[1]);
}

inline uint32_t GetBE32(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | static_cast<uint32_t>(b[3]);
}

inline uint64_t GetBE64(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return static_cast<uint64_t>(GetBE32(b)) << 32 | static_cast<uint64_t>(GetBE32(b + 4));
}

inline void PutBE16(void* p, uint16_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v >> 8);
    b[1] = static_cast<uint8_t>(v);
}

inline void PutBE32(void* p, uint32_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v >> 24);
    b[1] = static_cast<uint8_t>(v >> 16);
    b[2] = static_cast<uint8_t>(v >> 8);
    b[3] = static_cast<uint8_t>(v);
}

// n-byte forms (1 to 4) for readers whose field width is a parameter.
inline uint32_t GetLE(const void* p, int n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | b[i];
    return v;
}

inline uint32_t GetBE(const void* p, int n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | b[i];
    return v;
}

inline void PutLE(void* p, uint32_t v, int n)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void PutBE(void* p, uint32_t v, int n)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
}

// n stored 32-bit words to and from an array of them: one copy on a
// little-endian host, word by word elsewhere.
inline void GetLE32s(uint32_t* out, const void* p, size_t n)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (n)
        std::memcpy(out, p, n * 4);
#else
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        out[i] = GetLE32(b + 4 * i);
#endif
}

inline void GetLE16s(uint16_t* out, const void* p, size_t n)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (n)
        std::memcpy(out, p, n * 2);
#else
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        out[i] = GetLE16(b + 2 * i);
#endif
}

inline void PutLE32s(void* p, const uint32_t* in, size_t n)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (n)
        std::memcpy(p, in, n * 4);
#else
    uint8_t* b = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        PutLE32(b + 4 * i, in[i]);
#endif
}

// The two bytes of a 16-bit checksum exchanged, as the stored CRC fields keep it.
inline constexpr uint16_t Swap16(uint16_t v)
{
    return static_cast<uint16_t>(v << 8 | v >> 8);
}

} // namespace ByteOrder
