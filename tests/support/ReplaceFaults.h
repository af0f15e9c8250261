#pragma once
// Faults while a file is being replaced: each user of the safe file writer
// runs one save in a child process under a fault, and the check asks that
// the old file is unchanged byte for byte, that no temporary file is left
// behind (unless the user keeps its named one by design) and that the save
// reported failure.
#include <functional>
#include <string>

enum class EReplaceFault {
    kFullDisk,        // a file size limit stops the writes part way
    kReadOnlyFolder,  // nothing may be created in the target's folder
    kLinkedTarget,    // the target is a symbolic link to the old file
    kKilledMidWrite,  // SIGKILL after the first bytes reached the disk
};

inline constexpr EReplaceFault kAllReplaceFaults[] = {EReplaceFault::kFullDisk, EReplaceFault::kReadOnlyFolder,
                                                      EReplaceFault::kLinkedTarget, EReplaceFault::kKilledMidWrite};

const char* ReplaceFaultName(EReplaceFault fault);

struct SReplaceUser {
    const char* name;
    std::string target;
    // One save of more than 16 bytes to target; true when it reported success.
    std::function<bool()> save;
    // A temporary file the user leaves in place after a failure, by design.
    std::string keptTemporary;
};

// Runs the save under the fault and records gtest failures for anything
// unsafe.
void ExpectReplaceFaultIsSafe(const SReplaceUser& user, EReplaceFault fault);
