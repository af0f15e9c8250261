// The resource map's block of the computer players' chunk.
#include <algorithm>
#include <vector>

#include "ai/resourcemap/AIResourceMap.h"
#include "baselib/IJ6Chunk.h"
#include "baselib/QWException.h"

void CAIResourceMap::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    const int n = s_iInitialized ? s_iSquares : 0;
    chunk.SaveUnsigned32(static_cast<uint32_t>(n));
    chunk.SaveUnsigned32(static_cast<uint32_t>(s_iCursorX));
    chunk.SaveUnsigned32(static_cast<uint32_t>(s_iCursorY));
    // Row by row: the used part of each row of records lies in one piece.
    for (int sy = 0; sy < n; ++sy)
        chunk.Save(Record(0, sy), static_cast<unsigned int>(n * kRecordSize));
    chunk.SaveSignature(kEndSignature);
}

void CAIResourceMap::Load(IJ6Chunk& chunk)
{
    const int n = s_iInitialized ? s_iSquares : 0;
    chunk.LoadUnsigned32(static_cast<unsigned int>(n), static_cast<unsigned int>(n));
    const int cx = static_cast<int>(chunk.LoadUnsigned32(0, n > 0 ? static_cast<unsigned int>(n - 1) : 0));
    const int cy = static_cast<int>(chunk.LoadUnsigned32(0, n > 0 ? static_cast<unsigned int>(n - 1) : 0));
    // Read whole before any record changes, so a refused block leaves the
    // map Init made.
    std::vector<uint8_t> rows(static_cast<size_t>(n) * static_cast<size_t>(n) * kRecordSize);
    if (!rows.empty())
        chunk.Load(rows.data(), static_cast<unsigned int>(rows.size()));
    chunk.LoadSignature(kEndSignature);
    for (int sy = 0; sy < n; ++sy)
        std::copy_n(rows.data() + static_cast<size_t>(sy) * static_cast<size_t>(n) * kRecordSize,
                    static_cast<size_t>(n) * kRecordSize, Record(0, sy));
    s_iCursorX = cx;
    s_iCursorY = cy;
}
