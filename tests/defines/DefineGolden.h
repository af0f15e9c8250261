#pragma once
// The golden define lists of data/: every define-name array entry by entry,
// and the define translator's table, as the game data names them.
//   define_arrays.txt:     "[arrayName registeredCount]" then "value name" lines
//   define_translator.txt: "value name" lines
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct SGoldenEntry {
    int value;
    std::string name;
};

struct SGoldenArray {
    std::string name;
    int registered = 0;
    std::vector<SGoldenEntry> entries;
};

inline std::string GoldenPath(const char* file)
{
    return std::string(HOMLINGS_DEFINES_DATA_DIR) + "/" + file;
}

inline std::vector<SGoldenArray> LoadGoldenArrays()
{
    std::vector<SGoldenArray> arrays;
    std::ifstream in(GoldenPath("define_arrays.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ss(line[0] == '[' ? line.substr(1, line.size() - 2) : line);
        if (line[0] == '[') {
            arrays.emplace_back();
            ss >> arrays.back().name >> arrays.back().registered;
        } else if (!arrays.empty()) {
            SGoldenEntry e;
            ss >> e.value >> e.name;
            arrays.back().entries.push_back(e);
        }
    }
    return arrays;
}

inline std::vector<SGoldenEntry> LoadGoldenTranslator()
{
    std::vector<SGoldenEntry> entries;
    std::ifstream in(GoldenPath("define_translator.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ss(line);
        SGoldenEntry e;
        ss >> e.value >> e.name;
        entries.push_back(e);
    }
    return entries;
}
