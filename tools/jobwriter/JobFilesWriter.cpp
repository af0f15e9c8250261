/*
 * Serialises job lists and job sounds into two binary files under GameData. WriteJobFiles() makes
 * the folder, has the two Build functions lay out counts, zero-ended names and bytes in memory,
 * and writes each result as a whole. The job lists come from GeneratedJobInfo(), the sounds from
 * the small fixed set in SampleJobSounds().
 */
#include "jobwriter/JobFilesWriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Utils/ByteOrder.h"
#include "baselib/ReplaceFile.h"
#include "jobwriter/RoleJobLists.h"

namespace jobwriter {

namespace {

void Int(std::vector<uint8_t>& out, int32_t v)
{
    uint8_t b[4];
    ByteOrder::PutLE32(b, static_cast<uint32_t>(v));
    out.insert(out.end(), b, b + 4);
}

// Needs no length, since the zero ends the name; an empty string is a single zero byte.
void Name(std::vector<uint8_t>& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    if (ReplaceFileContents(path.string().c_str(), bytes.data(), bytes.size()))
        return true;
    if (error)
        *error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
}

} // namespace

// Nests three counts: races, lists per race and steps per list, each written ahead of its items
// and written as 0 when there are none.
std::vector<uint8_t> BuildJobInfo(const std::vector<SJobRace>& races)
{
    std::vector<uint8_t> out;
    Int(out, static_cast<int32_t>(races.size()));
    for (const SJobRace& r : races) {
        Name(out, r.race);
        Int(out, static_cast<int32_t>(r.lists.size()));
        for (const SJobList& l : r.lists) {
            Name(out, l.name);
            Int(out, static_cast<int32_t>(l.steps.size()));
            for (const SJobStep& s : l.steps) {
                // The field order is the format: a name, four integers, three names, two bytes. A
                // step takes 22 bytes plus the letters of its four names.
                Name(out, s.job);
                Int(out, s.param1);
                Int(out, s.param2);
                Int(out, s.direction);
                Int(out, s.duration);
                Name(out, s.role);
                Name(out, s.kind);
                Name(out, s.trigger);
                out.push_back(s.forward);
                out.push_back(s.visible);
            }
        }
    }
    return out;
}

std::vector<uint8_t> BuildJobSoundList(const std::vector<SJobSound>& sounds)
{
    std::vector<uint8_t> out;
    Int(out, static_cast<int32_t>(sounds.size()));
    for (const SJobSound& s : sounds) {
        Name(out, s.job);
        Name(out, s.sound);
        out.push_back(s.frame);
        out.push_back(s.probability);
    }
    return out;
}

// Two steps in one list of one race; fields left unset keep SJobStep's defaults.
std::vector<SJobRace> SampleJobInfo()
{
    SJobStep walk;
    walk.job = "C_WALK";
    walk.duration = 0;
    walk.kind = "CEntityTask::GO_TO_TARGET";
    SJobStep work;
    work.job = "C_WALK_AXE";
    work.param1 = 3;
    work.direction = 2;
    work.duration = 12;
    work.role = "CARRIER_ROLE";
    work.kind = "CEntityTask::WORK";
    work.trigger = "TRIGGER_LOOKOUT";
    work.forward = 0;
    return {{"RACE_ROMAN", {{"JOB_BUILDER", {walk, work}}}}};
}

std::vector<SJobSound> SampleJobSounds()
{
    return {{"C_WALK", "SOUND_AMB_BIRD", 2, 0}, {"C_WALK_AXE", "SOUND_AMB_CRUSHBIGHOUSE", 4, 50}};
}

bool WriteJobFiles(const std::string& folder, std::string* error)
{
    const std::filesystem::path dir = std::filesystem::path(folder) / "GameData";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        if (error)
            *error = "cannot make " + dir.string();
        return false;
    }
    // The sounds are written only after jobInfo.bin succeeded; if they then fail, that first file
    // stays in its new form.
    return WriteBytes(dir / "jobInfo.bin", BuildJobInfo(GeneratedJobInfo()), error) &&
           WriteBytes(dir / "jobSoundList.bin", BuildJobSoundList(SampleJobSounds()), error);
}

} // namespace jobwriter
