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
    m_vEntries.emplace_back(p, p + size);
}

bool CBarWriter::BuildTable(std::vector<uint8_t>& out, std::string* error) const
{
    if (m_vEntries.size() > kMaxEntries) {
        SetError(error, "too many entries (" + std::to_string(m_vEntries.size()) + ", at most " +
                            std::to_string(kMaxEntries) + ")");
        return false;
    }
    uint64_t total = 0;
    for (const auto& e : m_vEntries)
        total += e.size();
    const uint64_t header = 2 + 4 * (m_vEntries.size() + 1);
    // Offsets are 32-bit, and readers take file positions as signed 32-bit.
    if (header + total > 0x7FFFFFFFu) {
        SetError(error, "archive too large (" + std::to_string(header + total) + " bytes)");
        return false;
    }
    out.assign(static_cast<size_t>(header), 0);
    ByteOrder::PutLE16(out.data(), static_cast<uint16_t>(m_vEntries.size() + 1));
    uint32_t offset = 0;
    for (size_t i = 0; i < m_vEntries.size(); ++i) {
        ByteOrder::PutLE32(out.data() + 2 + 4 * i, offset);
        offset += static_cast<uint32_t>(m_vEntries[i].size());
    }
    ByteOrder::PutLE32(out.data() + 2 + 4 * m_vEntries.size(), offset);
    return true;
}

bool CBarWriter::Build(std::vector<uint8_t>& out, std::string* error) const
{
    if (!BuildTable(out, error))
        return false;
    for (const auto& e : m_vEntries)
        out.insert(out.end(), e.begin(), e.end());
    return true;
}

bool CBarWriter::WriteFile(const std::string& path, std::string* error) const
{
    std::vector<uint8_t> table;
    if (!BuildTable(table, error))
        return false;
    CSafeFileWriter file;
    bool ok = file.Open(path.c_str()) && file.Write(table.data(), table.size());
    for (size_t i = 0; ok && i < m_vEntries.size(); ++i)
        ok = file.Write(m_vEntries[i].data(), m_vEntries[i].size());
    if (!ok || !file.Commit()) {
        SetError(error, "cannot write " + path + ": " + std::strerror(file.Error() ? file.Error() : errno));
        return false;
    }
    return true;
}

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
