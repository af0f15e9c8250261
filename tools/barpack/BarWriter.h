#pragma once
// Writer of indexed ".bar" archives: a little-endian 16-bit count of offsets
// (entries + 1), the 32-bit offsets of the entries in the data area and the
// end offset, then the entries back to back. The game only reads archives;
// this is for fixtures and data tools.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CBarWriter {
public:
    // At most 65534 entries fit the 16-bit count of offsets.
    static constexpr size_t kMaxEntries = 0xFFFE;

    void Add(const void* data, size_t size);
    void Add(const std::vector<uint8_t>& bytes) { Add(bytes.data(), bytes.size()); }
    void Add(const std::string& bytes) { Add(bytes.data(), bytes.size()); }
    size_t Count() const { return m_vEnds.size(); }

    // The archive's bytes; false with a reason when the entries do not fit
    // the format (too many, or more than 2 GiB in all).
    bool Build(std::vector<uint8_t>& out, std::string* error = nullptr) const;
    // Streams the archive through CSafeFileWriter: the target is replaced
    // only when the archive is complete, and a failure leaves it as it was.
    bool WriteFile(const std::string& path, std::string* error = nullptr) const;

private:
    // The count and the offsets; false with a reason when they do not fit.
    bool BuildTable(std::vector<uint8_t>& out, std::string* error) const;

    // The entries back to back, and where each ends: archives of thousands
    // of small entries are built in seed writers and fuzz targets.
    std::vector<uint8_t> m_vData;
    std::vector<uint64_t> m_vEnds;
};

// An archive with exactly the given count and offsets followed by the data,
// without any check: for tests and seeds of damaged archives.
std::vector<uint8_t> BarArchiveFromTable(uint16_t count, const std::vector<uint32_t>& offsets,
                                         const std::vector<uint8_t>& data);
