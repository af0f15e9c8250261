#pragma once
// Writes an RGBA picture as a PNG file, so that what the GL drew can be looked at.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// rgba holds width * height * 4 bytes; bottomUp says the first row in it is
// the bottom row of the picture (as glReadPixels gives it). False when the
// sizes do not match or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool bottomUp);

} // namespace platform
