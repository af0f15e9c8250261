#pragma once
// The constant colour and pattern tables of the landscape: 32 shade
// colours, the crossing patterns between ground types (by their
// LandTypeTranslation index) and the lit colour of every fade step, shade
// and pair of fog values. Colours are 32-bit with red in the lowest byte
// and alpha 255 in the highest.
#include <cstdint>

#include "gfx/LandscapeTypes.h"

// The brightness of each shade: 25 to 204 for shades 0 to 7, 255 above.
extern const uint8_t s_uShadeTable[16];

class CHeightAndTypeTable {
public:
    static constexpr int kShadeColors = 32;
    static constexpr int kFadeSteps = 16;
    static constexpr int kShades = 16;
    static constexpr int kFogValues = 8;
    static constexpr uint8_t kPlain = 128;
    static constexpr uint8_t kAlternating = 129;  // the row is one greater on every second element

    // One crossing pattern: a hexagon of an atlas page; all zero for none.
    struct SPattern {
        uint8_t column;
        uint8_t row;
        uint8_t page;
        uint8_t flags;
    };

    CHeightAndTypeTable();
    // Writes the 32 shade colours again.
    void InitShadeTables();

    uint32_t ShadeColor(int i) const { return m_uShadeColors[i]; }
    const SPattern& Pattern(int first, int second) const { return m_sPatterns[first][second]; }
    uint32_t LitColor(int fade, int shade, int oldFog, int newFog) const
    {
        return m_uLitColors[fade][shade][oldFog][newFog];
    }

    static uint32_t Pack(int r, int g, int b) { return 0xFF000000u | uint32_t(b) << 16 | uint32_t(g) << 8 | uint32_t(r); }
    // The lit colour by the formula, in single precision.
    uint32_t ComputeLitColor(int fade, int shade, int oldFog, int newFog) const;

private:
    void BuildPatterns();
    void BuildLitColors();

    uint32_t m_uShadeColors[kShadeColors];
    SPattern m_sPatterns[LandscapeTypes::kTranslations][LandscapeTypes::kTranslations];
    uint32_t m_uLitColors[kFadeSteps][kShades][kFogValues][kFogValues];
};

extern CHeightAndTypeTable g_cHeightAndTypeTable;
