#pragma once
// Reader of the indexed ".bar" archives: a little-endian 16-bit count N of
// offsets, N 32-bit offsets into the data area, then the entries back to
// back. Entry i spans offset[i] .. offset[i + 1]; there are N - 1 entries.
// The table is checked against the file at open, so no lookup can reach
// outside the file. Mapped archives are read in place.
#include <cstdint>

#include "baselib/FileEx.h"

class Lib {
public:
    Lib() = default;
    virtual ~Lib();
    Lib(const Lib&) = delete;
    Lib& operator=(const Lib&) = delete;

    // Memory-mapped when mapped is not 0, else through stdio. The name is
    // kept as given (not copied). 1 on success; 0 for a missing or damaged
    // archive, which then has no entries.
    int Open(const char* name, int mapped);
    // Size of entry i in bytes; 0 outside 0..N-2.
    int GetSize(int i);
    // A new copy of entry i from GameAlloc (release with GameFree or
    // delete[]); null for an index out of range, an empty entry, a closed
    // archive or an incomplete read.
    char* GetData(int i);
    // The archive's own file positioned at entry i (moved by every later
    // lookup, valid until Close); null for an index out of range.
    CFileEx* GetDataStream(int i);
    void Close();

    bool IsOpen() const { return m_pName != nullptr; }
    int GetCount() const { return m_uCount; }          // N, the number of offsets
    int GetEntryCount() const { return m_uCount > 0 ? m_uCount - 1 : 0; }
    // File position of entry i's first byte (0 outside 0..N-2).
    int GetEntryPosition(int i) const;
    const char* GetName() const { return m_pName; }

protected:
    uint32_t Offset(int i) const;
    bool ValidEntry(int i) const { return i >= 0 && i + 1 < static_cast<int>(m_uCount); }
    int DataStart() const { return 2 + 4 * static_cast<int>(m_uCount); }

    const char* m_pName = nullptr;
    uint16_t m_uCount = 0;
    // Little-endian offsets, unaligned: in the mapping, or an owned copy.
    const uint8_t* m_pOffsets = nullptr;
    CFileEx m_cFile;
};
