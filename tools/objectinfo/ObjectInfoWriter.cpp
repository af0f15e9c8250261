/*
 * Serialises object footprint entries into one byte vector and writes that to disk in a single
 * call. ObjectInfoFile does the layout alone, so its count and terminator can be varied without
 * touching a file; WriteObjectInfo uses the defaults.
 */
#include "objectinfo/ObjectInfoWriter.h"

#include <cstdio>

namespace objectinfo {

namespace {

// Shifts an unsigned copy, so negative numbers come out in two's complement: -2 gives FE FF FF FF.
void Put32(std::vector<uint8_t>& out, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

} // namespace

// A count of 0 or more is written as given, even if it differs from the entries that follow. With
// numbers, "OBJECT_HIVE" takes 11 + 1 + 16 = 28 bytes; without them the entry ends at its
// terminator.
std::vector<uint8_t> ObjectInfoFile(const std::vector<SObjectEntry>& entries, int32_t count, char terminator)
{
    std::vector<uint8_t> out;
    Put32(out, count < 0 ? static_cast<int32_t>(entries.size()) : count);
    for (const SObjectEntry& e : entries) {
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(static_cast<uint8_t>(terminator));
        if (!e.numbers)
            continue;
        for (int32_t v : {e.blockRings, e.flagRings, e.unused, e.infoFlag})
            Put32(out, v);
    }
    return out;
}

std::vector<SObjectEntry> DefaultObjectInfo()
{
    // The sample world's trees, and what its workers plant and fell.
    return {
        {"OBJECT_TREE01A", 1, 1, 0, 0}, {"OBJECT_TREE05A", 1, 1, 0, 0}, {"OBJECT_TREE05B", 1, 1, 0, 0},
        {"OBJECT_TREE06A", 1, 1, 0, 0}, {"OBJECT_TREE06B", 1, 1, 0, 0}, {"OBJECT_TREE07A", 1, 1, 0, 0},
        {"OBJECT_TREE07B", 1, 1, 0, 0}, {"OBJECT_MINESET1", 1, 1, 0, 0}, {"OBJECT_WHEAT1", 0, 0, 0, 0},
        {"OBJECT_WHEAT2", 0, 0, 0, 0},  {"OBJECT_GRAPE", 0, 0, 0, 0},    {"OBJECT_AGAVE", 0, 0, 0, 0},
        {"OBJECT_HIVE", 1, 1, 0, 0},    {"OBJECT_PEG01", 0, 0, 0, 0},
    };
}

bool WriteObjectInfo(const std::string& path, const std::vector<SObjectEntry>& entries, std::string* error)
{
    const std::vector<uint8_t> bytes = ObjectInfoFile(entries);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may fail to reach the disk until the close, so its result counts too. The
    // file is closed even after a short write.
    const bool closed = std::fclose(f) == 0;
    if (!(written && closed) && error)
        *error = "cannot write " + path;
    return written && closed;
}

} // namespace objectinfo
