#pragma once
// Builders of the FILTERLIST records of PlaceObject3 and DefineButton2, in
// the published layout: each filter is its id byte and body; FilterList
// puts the count in front.
#include <cstdint>
#include <vector>

#include "SwfMovieWriter.h"

namespace SwfFilters {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};

// The shared tail of shadow and glow kinds: the 8.8 strength and the flag
// byte (inner, knockout, composite source, [on top,] passes).
struct Flags {
    bool inner = false;
    bool knockout = false;
    bool compositeSource = true;
    bool onTop = false;  // bevel kinds only
    int passes = 1;
};

SwfBytes DropShadow(Rgba color, float blurX, float blurY, float angle, float distance, float strength,
                    const Flags& flags = {});
SwfBytes Blur(float blurX, float blurY, int passes = 1);
SwfBytes Glow(Rgba color, float blurX, float blurY, float strength, const Flags& flags = {});
SwfBytes Bevel(Rgba shadow, Rgba highlight, float blurX, float blurY, float angle, float distance, float strength,
               const Flags& flags = {});
// Id 4 or 7: one ratio per colour.
SwfBytes Gradient(int id, const std::vector<Rgba>& colors, const std::vector<int>& ratios, float blurX, float blurY,
                  float angle, float distance, float strength, const Flags& flags = {});
SwfBytes GradientGlow(const std::vector<Rgba>& colors, const std::vector<int>& ratios, float blur);
SwfBytes GradientBevel(const std::vector<Rgba>& colors, const std::vector<int>& ratios, float blur);
SwfBytes Convolution(int columns, int rows, const std::vector<float>& matrix, float divisor = 1, float bias = 0);
SwfBytes ColorMatrix(const std::vector<float>& matrix20);
// Only an id: damaged lists.
SwfBytes Unknown(int id);
// The raw body bytes after an id, for exact layouts in tests.
SwfBytes Raw(int id, const SwfBytes& body);

SwfBytes FilterList(const std::vector<SwfBytes>& filters);

} // namespace SwfFilters
