#pragma once
// Writer of DefineShape tags (codes 2, 22, 32, 83) with any styles and
// shape records: style encoders return the bytes of one FILLSTYLE or
// LINESTYLE record, the writer lays out the arrays, the bit counts and the
// records (style changes, new styles, straight and curved edges).
#include <cstdint>
#include <optional>
#include <vector>

#include "SwfBitWriter.h"
#include "SwfMovieWriter.h"
#include "SwfTags.h"

namespace SwfStyles {

using SwfTags::Rgba8;

struct GradientStop {
    int ratio;
    Rgba8 color;
};

// Colour sizes follow the tag: RGB up to code 22, RGBA above.
SwfBytes Solid(int code, Rgba8 color);
// kind 0x10 linear, 0x12 radial; the count byte's upper bits are given.
SwfBytes Gradient(int code, int kind, const SwfMatrix& m, const std::vector<GradientStop>& stops, int countHighBits = 0);
SwfBytes FocalGradient(int code, const std::vector<GradientStop>& stops, float focal);
// kind 0x40 to 0x43.
SwfBytes Bitmap(int kind, int bitmapId, const SwfMatrix& m);
// Any type byte and what follows it.
SwfBytes Raw(int kind, const SwfBytes& after);
SwfBytes Line(int code, int width, Rgba8 color);
// LINESTYLE2 of code 83; a fill (a Solid or Gradient record of code 83)
// replaces the colour when given.
SwfBytes Line2(int width, int startCap, int join, int endCap, Rgba8 color, const SwfBytes& fill = {},
               int miterLimit = 0, bool noClose = false);

} // namespace SwfStyles

class CSwfShapeWriter {
public:
    explicit CSwfShapeWriter(int code) : m_iCode(code) {}

    CSwfShapeWriter& Bounds(int xMin, int xMax, int yMin, int yMax);
    CSwfShapeWriter& EdgeBounds(int xMin, int xMax, int yMin, int yMax, int flags);
    CSwfShapeWriter& Fill(const SwfBytes& style);
    CSwfShapeWriter& Line(const SwfBytes& style);
    // The count written before the fill array instead of the real one.
    CSwfShapeWriter& FillCountField(int count, bool wide);

    // Records (the first one fixes the bit counts of the styles added).
    CSwfShapeWriter& StyleChange(std::optional<std::pair<int, int>> moveTo, std::optional<int> fill0,
                                 std::optional<int> fill1 = std::nullopt, std::optional<int> line = std::nullopt);
    // A style-change record with the new-styles flag and new arrays; the
    // other parts as in StyleChange.
    CSwfShapeWriter& NewStyles(const std::vector<SwfBytes>& fills, const std::vector<SwfBytes>& lines,
                               std::optional<std::pair<int, int>> moveTo = std::nullopt,
                               std::optional<int> fill0 = std::nullopt, std::optional<int> line = std::nullopt);
    // A record with the given 5 flag bits and nothing after them.
    CSwfShapeWriter& Flags(int flags);
    CSwfShapeWriter& LineTo(int dx, int dy);
    CSwfShapeWriter& CurveTo(int cdx, int cdy, int adx, int ady);
    // A closed polygon of absolute points (moves to the first).
    CSwfShapeWriter& Polygon(const std::vector<std::pair<int, int>>& points, std::optional<int> fill0,
                             std::optional<int> fill1 = std::nullopt, std::optional<int> line = std::nullopt);

    // The shape body after the id (fills, lines, bit counts, records, end).
    SwfBytes Body();
    // The whole tag.
    SwfBytes Build(int id);

private:
    void StartRecords();
    void WriteArrays(const std::vector<SwfBytes>& fills, const std::vector<SwfBytes>& lines);
    void WriteStyleParts(std::optional<std::pair<int, int>> moveTo, std::optional<int> fill0,
                         std::optional<int> fill1, std::optional<int> line);

    int m_iCode;
    int m_aBounds[4] = {0, 0, 0, 0};
    std::optional<std::vector<int>> m_oEdgeBounds;
    std::vector<SwfBytes> m_vFills;
    std::vector<SwfBytes> m_vLines;
    std::optional<std::pair<int, bool>> m_oFillCount;
    bool m_bStarted = false;
    int m_iFillBits = 0;
    int m_iLineBits = 0;
    int m_iPenX = 0;
    int m_iPenY = 0;
    CSwfBitWriter m_cRecords;
};
