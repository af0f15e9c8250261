#pragma once
// Building jobs 0 to 258 number the animations of all building sprites: the
// jobs of building type 0 first, then those of type 1, and so on to type
// 79; within a type they count that type's sprite animations 0, 1, 2, ...
#include <array>
#include <cstddef>
#include <cstdint>

namespace BuildingJobs {

constexpr int kTypes = 80;
constexpr int kJobs = 259;

// The number of jobs (sprite animations) of each building type.
constexpr int JobsOfType(int type)
{
    if (type < 0 || type >= kTypes)
        return 0;
    struct SRun {
        int last;
        int jobs;
    };
    constexpr SRun kRuns[] = {{4, 2},   {6, 3},   {8, 2},   {9, 4},   {10, 6},  {11, 2},  {12, 8},  {13, 5},
                              {18, 3},  {20, 5},  {22, 4},  {24, 3},  {32, 2},  {33, 5},  {39, 2},  {41, 3},
                              {43, 4},  {45, 3},  {47, 4},  {48, 11}, {49, 5},  {50, 2},  {57, 4},  {77, 3},
                              {79, 4}};
    for (const SRun& r : kRuns)
        if (type <= r.last)
            return r.jobs;
    return 0;
}

struct STables {
    std::array<uint8_t, kJobs> buildingFromJob{};
    std::array<uint8_t, kJobs> phaseIndex{};
};

constexpr STables BuildTables()
{
    STables t;
    int job = 0;
    for (int type = 0; type < kTypes; ++type)
        for (int a = 0; a < JobsOfType(type) && job < kJobs; ++a, ++job) {
            t.buildingFromJob[static_cast<std::size_t>(job)] = static_cast<uint8_t>(type);
            t.phaseIndex[static_cast<std::size_t>(job)] = static_cast<uint8_t>(a);
        }
    return t;
}

constexpr STables kTables = BuildTables();

constexpr int TotalJobs()
{
    int n = 0;
    for (int type = 0; type < kTypes; ++type)
        n += JobsOfType(type);
    return n;
}
static_assert(TotalJobs() == kJobs, "the job counts cover the 259 building jobs");

} // namespace BuildingJobs

// A job's building type and its animation in that type's sprite.
inline constexpr const std::array<uint8_t, BuildingJobs::kJobs>& sBuildingFromJob = BuildingJobs::kTables.buildingFromJob;
inline constexpr const std::array<uint8_t, BuildingJobs::kJobs>& sBuildingPhaseIndex = BuildingJobs::kTables.phaseIndex;
