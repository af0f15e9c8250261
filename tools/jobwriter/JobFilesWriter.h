#pragma once
// Writes the job files "GameData/jobInfo.bin" (job lists per race) and
// "GameData/jobSoundList.bin" (job sounds) from plain descriptions, for
// tests, fuzz seeds and datagen. Names are written with a 0 end byte.
#include <cstdint>
#include <string>
#include <vector>

namespace jobwriter {

struct SJobStep {
    std::string job;
    int32_t param1 = 0;
    int32_t param2 = 0;
    int32_t direction = -1;
    int32_t duration = 0;
    std::string role;
    std::string kind;
    std::string trigger;
    uint8_t forward = 1;
    uint8_t visible = 1;
};

struct SJobList {
    std::string name;
    std::vector<SJobStep> steps;
};

struct SJobRace {
    std::string race;
    std::vector<SJobList> lists;
};

struct SJobSound {
    std::string job;
    std::string sound;
    uint8_t frame = 0;
    uint8_t probability = 0;
};

std::vector<uint8_t> BuildJobInfo(const std::vector<SJobRace>& races);
std::vector<uint8_t> BuildJobSoundList(const std::vector<SJobSound>& sounds);

// The small sample the generated data folder carries: one race block of
// one list with two steps, and two sounds, one of probability 0.
std::vector<SJobRace> SampleJobInfo();
std::vector<SJobSound> SampleJobSounds();

// Writes "GameData/jobInfo.bin" with the roles' job lists
// (RoleJobLists.h) and "GameData/jobSoundList.bin" with the sample sounds
// under the folder; false with the reason on failure.
bool WriteJobFiles(const std::string& folder, std::string* error);

} // namespace jobwriter
