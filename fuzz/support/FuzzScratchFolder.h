#pragma once
// For targets whose loaders read files by name from a data folder: one
// private folder per process, in memory where the system offers it
// (/dev/shm), else in TMPDIR or /tmp, removed at exit; and a plain write of
// a file into it (no sync, no rename: nothing else reads the folder).
#include <cstddef>
#include <cstdint>
#include <string>

// Empty when no folder could be made.
const std::string& FuzzScratchFolder();
// Writes path (below the folder or anywhere), making its parent folders
// when they are missing; false when it could not be written.
bool WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size);
