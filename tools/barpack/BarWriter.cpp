/*
 * Collects entries in memory and lays them out behind an offset table. Add appends the bytes and
 * notes where they end; BuildTable turns those ends into start offsets, and both Build and
 * WriteFile rely on it for the size checks before they output any data.
 */
#include "barpack/BarWriter.h"

#include "Utils/ByteOrder.h"
#include "baselib/SafeFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

void CBarWriter::Add(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_vData.insert(m_vData.end(), p, p + size);
    // Taken after the insert, so it is the entry's end. An empty entry repeats the previous end.
    m_vEnds.push_back(m_vData.size());
}

bool CBarWriter::BuildTable(std::vector<uint8_t>& out, std::string* error) const
{
    const size_t count = m_vEnds.size();
    if (count > kMaxEntries) {
        SetError(error, "too many entries (" + std::to_string(count) + ", at most " + std::to_string(kMaxEntries) + ")");
        return false;
    }
    const uint64_t total = m_vData.size();
    // Two bytes of count plus one offset per entry and the end offset: three entries take 2 + 4 *
    // 4 = 18 bytes, none takes 6.
    const uint64_t header = 2 + 4 * (count + 1);
    // Offsets are 32-bit, and readers take file positions as signed 32-bit.
    if (header + total > 0x7FFFFFFFu) {
        SetError(error, "archive too large (" + std::to_string(header + total) + " bytes)");
        return false;
    }
    out.assign(static_cast<size_t>(header), 0);
    ByteOrder::PutLE16(out.data(), static_cast<uint16_t>(count + 1));
    // An entry starts where the one before it ended. Sizes 3, 0 and 5 have ends 3, 3 and 8, giving
    // offsets 0, 3, 3 and the final 8.
    for (size_t i = 0; i < count; ++i)
        ByteOrder::PutLE32(out.data() + 2 + 4 * i, static_cast<uint32_t>(i ? m_vEnds[i - 1] : 0));
    ByteOrder::PutLE32(out.data() + 2 + 4 * count, static_cast<uint32_t>(total));
    return true;
}

bool CBarWriter::Build(std::vector<uint8_t>& out, std::string* error) const
{
    if (!BuildTable(out, error))
        return false;
    out.insert(out.end(), m_vData.begin(), m_vData.end());
    return true;
}

bool CBarWriter::WriteFile(const std::string& path, std::string* error) const
{
    std::vector<uint8_t> table;
    // Checked before the file is opened, so entries that do not fit never reach the disk.
    if (!BuildTable(table, error))
        return false;
    CSafeFileWriter file;
    bool ok = file.Open(path.c_str()) && file.Write(table.data(), table.size());
    if (ok && !m_vData.empty())
        ok = file.Write(m_vData.data(), m_vData.size());
    // Commit runs only if all writes succeeded.
    if (!ok || !file.Commit()) {
        SetError(error, "cannot write " + path + ": " + std::strerror(file.Error() ? file.Error() : errno));
        return false;
    }
    return true;
}

// The table's length follows the offsets given, not count: count 5 with two offsets still puts the
// data at byte 10.
std::vector<uint8_t> BarArchiveFromTable(uint16_t count, const std::vector<uint32_t>& offsets,
                                         const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(2 + 4 * offsets.size());
    ByteOrder::PutLE16(out.data(), count);
    for (size_t i = 0; i < offsets.size(); ++i)
        ByteOrder::PutLE32(out.data() + 2 + 4 * i, offsets[i]);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
