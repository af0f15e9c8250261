#pragma once
// For targets whose loaders read files: writes the input into one private
// file per process (in memory where the system allows, otherwise a safely
// made temporary file removed at exit) and returns its path, or null when it
// could not be written.
#include <cstddef>
#include <cstdint>

const char* WriteFuzzInputFile(const uint8_t* data, size_t size);
