#pragma once
// The one skeleton of the determinism tests: a scenario ticked from a start
// ends in the same state hash when run twice, and a state saved at tick N
// and loaded by a fresh process (which never saw the saving run) reaches
// at tick M the hash the unbroken saving run reached at M. The scenario
// says how it starts, ticks, saves, loads and hashes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Utils/ByteOrder.h"
#include "support/FreshProcess.h"
#include "support/TempDir.h"

class IDeterminismScenario {
public:
    virtual ~IDeterminismScenario() = default;
    // A fresh scenario at tick 0.
    virtual void Start() = 0;
    // Everything one logic tick does.
    virtual void Tick(uint32_t tick) = 0;
    // The state of the game, as its save would keep it, in a file.
    virtual void Save(const std::string& path) = 0;
    // Into a process that set up but never ran: the saved state.
    virtual void Load(const std::string& path) = 0;
    virtual uint64_t Hash() = 0;
};

namespace Determinism {

inline constexpr const char* kSaveVariable = "HOMLINGS_DETERMINISM_SAVE";
inline constexpr const char* kHashVariable = "HOMLINGS_DETERMINISM_HASH";

// For scenarios that keep their state as bytes.
inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline uint64_t Run(IDeterminismScenario& s, uint32_t from, uint32_t to)
{
    for (uint32_t t = from; t <= to; ++t)
        s.Tick(t);
    return s.Hash();
}

// Two runs from the start to the end tick agree; the hash moved on the way.
inline void ExpectTwoRunsEqual(IDeterminismScenario& s, uint32_t end)
{
    s.Start();
    const uint64_t start = s.Hash();
    const uint64_t first = Run(s, 0, end);
    EXPECT_NE(first, start);
    s.Start();
    EXPECT_EQ(Run(s, 0, end), first);
}

// The saving run goes on to the end tick; the fresh process (the test
// named child, run with the save) must reach the same hash there.
inline void ExpectAFreshProcessContinues(IDeterminismScenario& s, uint32_t save, uint32_t end, const std::string& child)
{
    s.Start();
    Run(s, 0, save);
    TempDir dir;
    const std::string path = dir.File("state.sav");
    s.Save(path);
    const uint64_t expected = Run(s, save + 1, end);
    const std::string out = dir.File("hash");
    ASSERT_TRUE(RunThisTestInAFreshProcess(child, {std::string(kSaveVariable) + "=" + path,
                                                   std::string(kHashVariable) + "=" + out}));
    const std::vector<uint8_t> hash = ReadFileBytes(out);
    ASSERT_EQ(hash.size(), 8u);
    EXPECT_EQ(ByteOrder::GetLE64(hash.data()), expected);
}

// The fresh process's part; false (the test then skips) when not run so.
inline bool ContinueInAFreshProcess(IDeterminismScenario& s, uint32_t save, uint32_t end)
{
    const char* path = std::getenv(kSaveVariable);
    const char* out = std::getenv(kHashVariable);
    if (!path || !out)
        return false;
    s.Load(path);
    uint8_t bytes[8];
    ByteOrder::PutLE64(bytes, Run(s, save + 1, end));
    FILE* f = std::fopen(out, "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        std::fwrite(bytes, 1, sizeof bytes, f);
        std::fclose(f);
    }
    return true;
}

} // namespace Determinism
