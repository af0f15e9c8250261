#pragma once
// The job lists the people units run, as the generated data folder carries
// them: for every unit type with a role its check-in list and the
// work lists its unit values name, the wait lists of carriers, diggers,
// builders, specialists and servants, and the carrier's lists that no type record names (vehicle
// loading, idle animations, strike, fetching a tool on the way to work).
// Each list is made of the task kinds its role starts.
#include <string>
#include <vector>

#include "jobwriter/JobFilesWriter.h"

namespace jobwriter {

// The steps of a work list named by the unit values (without "JOB_"),
// empty for a name without a row.
std::vector<SJobStep> RoleListSteps(const std::string& name);

// The race blocks of the generated jobInfo.bin: the Roman lists, and the
// same lists for the Viking, the Maya and the Zovi Vurud.
std::vector<SJobRace> GeneratedJobInfo();

} // namespace jobwriter
