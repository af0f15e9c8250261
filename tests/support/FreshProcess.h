#pragma once
// Runs the current test program again in a fresh process, with the given
// test filter and extra environment entries ("NAME=value"), for tests that
// hand a saved state to a process that never saw the saving run.
#include <string>
#include <vector>

// True when the process ran and exited with status 0.
bool RunThisTestInAFreshProcess(const std::string& filter, std::vector<std::string> environment);
