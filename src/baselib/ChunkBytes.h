#pragma once
// The bytes that a saver writes on a chunk stream, collected in memory: for
// tools, test fixtures and seed writers that build inputs with the system's
// own savers.
#include <cstdint>
#include <functional>
#include <vector>

#include "baselib/IJ6Chunk.h"

// Appends what save writes on a fresh saving stream to out.
void AppendSavedBytes(std::vector<uint8_t>& out, const std::function<void(IJ6Chunk&)>& save);
// What save writes.
std::vector<uint8_t> SavedBytes(const std::function<void(IJ6Chunk&)>& save);
