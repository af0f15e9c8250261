// Seeds for job_files_load: the sample job files, lists with unknown and
// out-of-table names, and damaged counts.
#include <cstdint>
#include <vector>

#include "Utils/ByteOrder.h"
#include "jobwriter/JobFilesWriter.h"
#include "support/SeedWriter.h"

namespace {

// Builds the input of the target: the first file's length in little-endian order, then both files
// back to back. The target takes that length modulo size - 3, which is one more than both files
// together, so the length comes through unchanged and the split falls exactly between them. The
// seeds pair sample files with odd names and damaged bytes.
std::vector<uint8_t> Joined(const std::vector<uint8_t>& info, const std::vector<uint8_t>& sounds)
{
    std::vector<uint8_t> out(4);
    ByteOrder::PutLE32(out.data(), static_cast<uint32_t>(info.size()));
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), sounds.begin(), sounds.end());
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    using namespace jobwriter;
    const std::vector<uint8_t> info = BuildJobInfo(SampleJobInfo());
    const std::vector<uint8_t> sounds = BuildJobSoundList(SampleJobSounds());
    w.Add("sample", Joined(info, sounds));
    SJobStep step;
    step.job = "C_WALK";
    const std::vector<SJobRace> odd = {
        {"RACE_DARK", {{"JOB_BUILDER", {step, step}}, {"NO_SUCH_LIST", {step}}}},
        {"TRIGGER_SMELTGOLD_SMOKE", {{"JOB_BUILDER", {step}}}},
        {"", {{"JOB_DIGGER_CHECKIN", {step}}}},
    };
    w.Add("odd_names", Joined(BuildJobInfo(odd), BuildJobSoundList({{"NO_JOB", "X", 1, 0}, {"C_WALK", "", 0, 0}})));
    std::vector<uint8_t> huge = info;
    // Overwrites the file's own leading four bytes; Joined still writes the true length, so the
    // split stays right.
    ByteOrder::PutLE32(huge.data(), 0x7FFFFFFF);
    w.Add("huge_count", Joined(huge, sounds));
    w.Add("truncated", Joined(std::vector<uint8_t>(info.begin(), info.end() - 7), sounds));
    return w.Finish();
}
