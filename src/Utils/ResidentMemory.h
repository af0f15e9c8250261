#pragma once
// Resident memory of this process by mapping, read from the kernel's table
// of mappings (/proc/self/smaps). A measurement of the machine that nothing
// in the game reads: the program's memory report and the checks that pages
// are given back use it.
#include <iosfwd>
#include <string>
#include <vector>

struct SResidentMapping {
    std::string path;  // the mapped file, "[heap]" and the like, or "[anon]" when unnamed
    long rssKib = 0;
    long anonKib = 0;
};

// Totals per path in a table of that format, largest resident first (equal
// ones by path).
std::vector<SResidentMapping> ResidentMappings(std::istream& smaps);
// The same for this process; empty when the table cannot be read.
std::vector<SResidentMapping> ResidentMappings();
// Resident kB of this process's mappings whose path ends with the given
// one, 0 when none.
long ResidentKibOf(const std::string& path);
