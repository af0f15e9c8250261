#pragma once
// Writes the seed files of one fuzz target into the folder named on the
// command line.
#include <cstdint>
#include <string>
#include <vector>

class SeedWriter {
public:
    SeedWriter(int argc, char** argv);
    void Add(const std::string& name, const std::vector<uint8_t>& bytes);
    void Add(const std::string& name, const std::string& bytes);
    int Finish() const { return m_iFailures == 0 ? 0 : 1; }

private:
    std::string m_sDir;
    int m_iFailures = 0;
};
