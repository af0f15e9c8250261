#pragma once
// A dense world layer: width times height elements in element-index order
// (x + y * width), saved and loaded as one chunk (sub-id 0) holding the raw
// array, little-endian, with no header of its own. A save writes the array
// at once; a load writes only the pages of it that hold something.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Utils/ZeroPages.h"
#include "baselib/J6MapFile.h"
#include "world/ChunkBody.h"

template <class T>
class TMap {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "stored elements are 1, 2 or 4 bytes");
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                  "elements are plain bytes that start as zero");

public:
    // A zero-filled array; Data() is null when it could not be allocated.
    // Its pages take memory once written: most elements of the id layers
    // stay 0.
    TMap(uint32_t width, uint32_t height) : m_uWidth(width), m_uHeight(height)
    {
        m_pData = static_cast<T*>(std::calloc(Bytes() > 0 ? Bytes() : 1, 1));
    }
    // An array left unfilled, for a layer that is overwritten whole at once
    // (a load): a fresh block's pages that the load leaves zero then take no
    // memory, and reused memory is not cleared before it is written.
    enum EUnfilled { kUnfilled };
    TMap(uint32_t width, uint32_t height, EUnfilled) : m_uWidth(width), m_uHeight(height)
    {
        m_pData = static_cast<T*>(std::malloc(Bytes() > 0 ? Bytes() : 1));
    }
    virtual ~TMap() { std::free(m_pData); }
    TMap(const TMap&) = delete;
    TMap& operator=(const TMap&) = delete;

    // Copies the chunk into the array; raises CJ6InvalidMapException when
    // the chunk is missing or not exactly the size of the layer.
    virtual int LoadMap(J6::CMapFile& file, int chunk)
    {
        CChunkBody body(file, static_cast<unsigned short>(chunk), Bytes());
        CopyLeavingZeroPages(m_pData, body.Data(), Bytes());
        if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1)
            SwapAll(m_pData, Count());
        return 1;
    }
    // Writes the whole array as one chunk.
    virtual int SaveMap(J6::CMapFile& file, int chunk)
    {
        if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
            std::vector<T> copy(m_pData, m_pData + Count());
            SwapAll(copy.data(), copy.size());
            file.SaveChunk(static_cast<unsigned short>(chunk), 0, static_cast<unsigned int>(Bytes()), copy.data());
        } else {
            file.SaveChunk(static_cast<unsigned short>(chunk), 0, static_cast<unsigned int>(Bytes()), m_pData);
        }
        return 1;
    }

    T* Data() { return m_pData; }
    const T* Data() const { return m_pData; }
    T& operator[](size_t index) { return m_pData[index]; }
    const T& operator[](size_t index) const { return m_pData[index]; }
    size_t Count() const { return static_cast<size_t>(m_uWidth) * m_uHeight; }
    size_t Bytes() const { return Count() * sizeof(T); }
    void Fill(const T& v)
    {
        for (size_t i = 0; i < Count(); ++i)
            m_pData[i] = v;
    }

    uint32_t m_uWidth;
    uint32_t m_uHeight;
    T* m_pData;

private:
    static void SwapAll(T* p, size_t n)
    {
        uint8_t* b = reinterpret_cast<uint8_t*>(p);
        for (size_t i = 0; i < n; ++i, b += sizeof(T)) {
            for (size_t k = 0; k < sizeof(T) / 2; ++k) {
                const uint8_t t = b[k];
                b[k] = b[sizeof(T) - 1 - k];
                b[sizeof(T) - 1 - k] = t;
            }
        }
    }
};
