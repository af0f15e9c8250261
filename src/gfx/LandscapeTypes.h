#pragma once
// The ground-type tables of the landscape, indexed by ground type 0 to 255:
// the type an element is drawn as, the atlas page of a solid triangle
// (negative: none) and the index of the type in the crossing patterns.
#include <array>
#include <cstdint>

namespace LandscapeTypes {
constexpr int kTypes = 256;
constexpr int kTranslations = 39;  // crossing-pattern indices 0 to 38
constexpr int kPages = 44;         // atlas pages; 22 to 43 are the dark copies
constexpr int kDarkPageOffset = 22;
} // namespace LandscapeTypes

extern const std::array<uint8_t, LandscapeTypes::kTypes> RENDER_LANDSCAPE_TYPES;
extern const std::array<int8_t, LandscapeTypes::kTypes> TEXTURE_PAGE_MAP;
extern const std::array<uint8_t, LandscapeTypes::kTypes> LandTypeTranslation;
