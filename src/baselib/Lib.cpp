/*
 * Reads an indexed archive through one CFileEx. Open fetches the offset table and checks it
 * against the file length, and later lookups trust that check and test only the index. The lookups
 * share the file's single position, so each one seeks before it reads. A non-null m_pName marks
 * the archive as open, and Close relies on it to know whether there is anything to undo.
 */
#include "baselib/Lib.h"

#include "Utils/ByteOrder.h"
#include "Utils/GameAlloc.h"
#include "baselib/Trace.h"

Lib::~Lib()
{
    Close();
}

uint32_t Lib::Offset(int i) const
{
    return ByteOrder::GetLE32(m_pOffsets + 4 * i);
}

int Lib::Open(const char* name, int mapped)
{
    Close();
    m_pName = name;
    if (!m_cFile.Open(name, CFile::kReadBinary, mapped != 0, __FILE__, __LINE__)) {
        m_pName = nullptr;
        return 0;
    }
    const int64_t length = m_cFile.Size();
    // The count must really arrive: a stdio stream that reads nothing (a
    // directory) is no archive of 0 entries.
    uint8_t head[2];
    bool ok = length >= 2 && m_cFile.Read(head, 2, 1, __FILE__, __LINE__) == 1;
    uint16_t count = 0;
    if (ok) {
        count = ByteOrder::GetLE16(head);
        // With count 3 the table ends at 2 + 4 * 3 = 14, so a file shorter than 14 bytes is
        // refused before the table is touched.
        ok = 2 + 4 * static_cast<int64_t>(count) <= length;
    }
    if (ok && count > 0) {
        if (m_cFile.IsMapped()) {
            m_pOffsets = static_cast<const uint8_t*>(m_cFile.GetCurPtr());
        } else {
            uint8_t* table = static_cast<uint8_t*>(GameAlloc(4u * count, __FILE__, __LINE__));
            ok = table && m_cFile.Read(table, 4, count, __FILE__, __LINE__) == count;
            m_pOffsets = table;
        }
    }
    // Must be set before the checks below, because DataStart depends on it. A failed check resets
    // it through Close.
    m_uCount = count;
    // Offsets never decrease and the last entry ends within the file.
    for (int i = 1; ok && i < count; ++i)
        ok = Offset(i - 1) <= Offset(i);
    if (ok && count > 0)
        ok = DataStart() + static_cast<int64_t>(Offset(count - 1)) <= length;
    if (!ok) {
        QWSupportTracePrintF(2, "Lib::Open: `%s' is not a valid archive", name ? name : "(null)");
        Close();
        return 0;
    }
    return 1;
}

int Lib::GetSize(int i)
{
    if (!ValidEntry(i))
        return 0;
    // The last offset only marks an end: offsets 0, 10, 25 give entries of 10 and 15 bytes, and
    // index 2 is refused.
    return static_cast<int>(Offset(i + 1) - Offset(i));
}

int Lib::GetEntryPosition(int i) const
{
    if (!ValidEntry(i))
        return 0;
    return DataStart() + static_cast<int>(Offset(i));
}

char* Lib::GetData(int i)
{
    if (!ValidEntry(i))
        return nullptr;
    uint32_t size = Offset(i + 1) - Offset(i);
    if (size == 0 || (!m_cFile.IsMapped() && !m_cFile.IsOpen()))
        return nullptr;
    if (m_cFile.Seek(GetEntryPosition(i), 0, __FILE__, __LINE__) != 0)
        return nullptr;
    char* data = static_cast<char*>(GameAlloc(size, __FILE__, __LINE__));
    if (!data)
        return nullptr;
    // A short read (the file changed under us) is no copy of the entry.
    if (m_cFile.Read(data, static_cast<int>(size), 1, __FILE__, __LINE__) != 1) {
        GameFree(data);
        return nullptr;
    }
    return data;
}

CFileEx* Lib::GetDataStream(int i)
{
    if (!ValidEntry(i))
        return nullptr;
    if (m_cFile.Seek(GetEntryPosition(i), 0, __FILE__, __LINE__) != 0)
        return nullptr;
    return &m_cFile;
}

void Lib::Close()
{
    if (!m_pName)
        return;
    // A mapped table belongs to the mapping and must not be freed, so the mode is asked before the
    // file is closed.
    if (!m_cFile.IsMapped() && m_pOffsets)
        GameFree(const_cast<uint8_t*>(m_pOffsets));
    m_pOffsets = nullptr;
    m_cFile.Close(__FILE__, __LINE__);
    m_uCount = 0;
    m_pName = nullptr;
}
