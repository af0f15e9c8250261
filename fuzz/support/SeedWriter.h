#pragma once
// Writes the seed files of one fuzz target into the folder named on the
// command line. Finish adds the target's regression inputs: the files of
// fuzz/regressions/<target>/ (inputs a fuzzer found, kept once fixed).
#include <cstdint>
#include <string>
#include <vector>

class SeedWriter {
public:
    SeedWriter(int argc, char** argv);
    void Add(const std::string& name, const std::vector<uint8_t>& bytes);
    void Add(const std::string& name, const std::string& bytes);
    // Copies every file of the folder (none when it does not exist) under
    // the name "regression-" plus its own.
    void AddFolder(const std::string& dir);
    int Finish()
    {
#ifdef HOMLINGS_FUZZ_REGRESSIONS
        AddFolder(HOMLINGS_FUZZ_REGRESSIONS);
#endif
        return m_iFailures == 0 ? 0 : 1;
    }

private:
    std::string m_sDir;
    int m_iFailures = 0;
};
