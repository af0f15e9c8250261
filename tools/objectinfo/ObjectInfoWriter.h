#pragma once
// "GameData/objectInfo.bin": an i32 entry count, then per entry an object
// type define name ended by one byte, and for the names of types 1 to 290
// four i32 numbers: blocking rings, flag-only rings, an unused number and
// the info flag. Little-endian.
#include <cstdint>
#include <string>
#include <vector>

namespace objectinfo {

struct SObjectEntry {
    std::string name = "OBJECT_TREE01A";
    int32_t blockRings = 1;
    int32_t flagRings = 1;
    int32_t unused = 0;
    int32_t infoFlag = 0;
    // Numbers follow the name (the reader takes them for types 1 to 290).
    bool numbers = true;
};

// count < 0 writes the number of entries.
std::vector<uint8_t> ObjectInfoFile(const std::vector<SObjectEntry>& entries, int32_t count = -1,
                                    char terminator = ' ');
// The entries of the generated data folder: every type its maps place.
std::vector<SObjectEntry> DefaultObjectInfo();
bool WriteObjectInfo(const std::string& path, const std::vector<SObjectEntry>& entries, std::string* error);

} // namespace objectinfo
