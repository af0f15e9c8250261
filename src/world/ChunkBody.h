#pragma once
// The body of one chunk of an open container, held while the object lives.
// The world loaders read whole layers, so a body is taken only at exactly
// the length the layer needs: a missing chunk or one of any other length is
// inconsistent map data and raises CJ6InvalidMapException.
#include <cstddef>
#include <cstdint>

#include "baselib/J6MapFile.h"

class CChunkBody {
public:
    CChunkBody(J6::CMapFile& file, unsigned short type, size_t expectedBytes);
    ~CChunkBody();
    CChunkBody(const CChunkBody&) = delete;
    CChunkBody& operator=(const CChunkBody&) = delete;

    const uint8_t* Data() const { return m_pData; }
    size_t Size() const { return m_uSize; }

private:
    J6::CMapFile& m_rFile;
    unsigned short m_uType;
    const uint8_t* m_pData = nullptr;
    size_t m_uSize = 0;
};
