// Chunk 135: the renderer's fog values in blocks of up to 32768 bytes, then
// the end signature. Every byte of a block holds the low six bits of the
// block's first element, and loading ORs them all into that element; the
// fog values themselves travel with the landscape chunk, which is loaded
// first. The format is kept as saves have it.
#include <algorithm>
#include <vector>

#include "Pathing/Fogging.h"

void CFogging::Save(IJ6Chunk& chunk)
{
    const int n = m_pElements ? m_iWidth * m_iWidth : 0;
    std::vector<uint8_t> block;
    for (int start = 0; start < n; start += kChunkBlock) {
        const int size = std::min(kChunkBlock, n - start);
        block.assign(static_cast<size_t>(size), static_cast<uint8_t>(m_pElements[start].m_uGfx3 & 0x3F));
        chunk.Save(block.data(), static_cast<unsigned>(size));
    }
    chunk.SaveSignature(kChunkSignature);
}

void CFogging::Load(IJ6Chunk& chunk)
{
    const int n = m_pElements ? m_iWidth * m_iWidth : 0;
    std::vector<uint8_t> block;
    for (int start = 0; start < n; start += kChunkBlock) {
        const int size = std::min(kChunkBlock, n - start);
        block.resize(static_cast<size_t>(size));
        chunk.Load(block.data(), static_cast<unsigned>(size));
        for (uint8_t b : block)
            m_pElements[start].m_uGfx3 |= b;
    }
    chunk.LoadSignature(kChunkSignature);
    m_bLoaded = true;
}
