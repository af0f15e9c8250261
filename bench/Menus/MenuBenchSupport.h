#pragma once
// What the menu benchmarks share: a clock that stands still for the
// runtime's dates and the system's DejaVu Sans as every font of the movie.
#include <cstdint>
#include <cstring>

namespace menubench {

inline uint64_t NoTime()
{
    return 0;
}

inline bool FontFile(const char*, bool, bool, char* path, int size)
{
    const char* file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (static_cast<int>(std::strlen(file)) >= size)
        return false;
    std::strcpy(path, file);
    return true;
}

} // namespace menubench
