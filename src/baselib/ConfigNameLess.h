#pragma once
// Byte-wise order of zero-terminated names (as strcmp compares), usable
// with game_string and plain texts alike so that lookups need no copy.
#include <cstring>

#include "Utils/game_string.h"

struct SConfigNameLess {
    using is_transparent = void;
    bool operator()(const game_string& a, const game_string& b) const { return std::strcmp(a.c_str(), b.c_str()) < 0; }
    bool operator()(const game_string& a, const char* b) const { return std::strcmp(a.c_str(), b) < 0; }
    bool operator()(const char* a, const game_string& b) const { return std::strcmp(a, b.c_str()) < 0; }
};
