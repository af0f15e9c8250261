#pragma once
// Builders of SWF tags: each returns a whole tag (header and body) ready for
// CSwfMovieWriter::Add or a sprite's tag list.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SwfBitWriter.h"
#include "SwfMovieWriter.h"

namespace SwfTags {

SwfBytes ShowFrame();
SwfBytes End();
SwfBytes SetBackgroundColor(int r, int g, int b);
SwfBytes FrameLabel(const std::string& label);
SwfBytes Protect();
// Frame count and the sprite's own tags (ShowFrame and End included).
SwfBytes DefineSprite(int id, int frameCount, const std::vector<SwfBytes>& tags);
SwfBytes ExportAssets(const std::vector<std::pair<int, std::string>>& entries);
SwfBytes ImportAssets(const std::string& url, const std::vector<std::pair<int, std::string>>& entries);
SwfBytes EnableDebugger(const std::string& digest, bool version2 = false);
SwfBytes Metadata(const std::string& xml);
SwfBytes FileAttributes(uint8_t flags);
SwfBytes SetTabIndex(int depth, int index);
SwfBytes DefineVideoStream(int id, int frames, int width, int height);
SwfBytes VideoFrame(int streamId, int frame, const SwfBytes& data);
SwfBytes SymbolClass(const std::vector<std::pair<int, std::string>>& entries);
SwfBytes DefineSceneAndFrameLabelData(const std::vector<std::pair<uint32_t, std::string>>& scenes,
                                      const std::vector<std::pair<uint32_t, std::string>>& labels);
SwfBytes DefineFontName(int id, const std::string& name, const std::string& notice);
SwfBytes CsmTextSettings(int id, int flags, float thickness, float sharpness);

// Place and remove.
SwfBytes PlaceObject(int id, int depth, const SwfMatrix& m, const std::optional<SwfCxform>& cx = std::nullopt);
struct Place {
    int depth = 1;
    std::optional<int> id;  // has character
    bool move = false;
    std::optional<SwfMatrix> matrix;
    std::optional<SwfCxform> cxform;
    std::optional<int> ratio;
    std::optional<std::string> name;
    std::optional<int> clipDepth;
    std::optional<int> blendMode;        // PlaceObject3 only
    SwfBytes filterList;                 // PlaceObject3: raw filter list, written when not empty
    SwfBytes clipActions;                // raw CLIPACTIONS, written when not empty

    explicit Place(int d = 1) : depth(d) {}
    Place& Id(int v) { id = v; return *this; }
    Place& Move() { move = true; return *this; }
    Place& Matrix(const SwfMatrix& v) { matrix = v; return *this; }
    Place& Cxform(const SwfCxform& v) { cxform = v; return *this; }
    Place& Ratio(int v) { ratio = v; return *this; }
    Place& Name(const std::string& v) { name = v; return *this; }
    Place& ClipDepth(int v) { clipDepth = v; return *this; }
    Place& Blend(int v) { blendMode = v; return *this; }
};
SwfBytes PlaceObject2(const Place& place);
SwfBytes PlaceObject3(const Place& place);
SwfBytes RemoveObject(int id, int depth);
SwfBytes RemoveObject2(int depth);

// Sound: headers and raw sample data.
SwfBytes DefineSound(int id, int format, int rate, bool sixteenBit, bool stereo, uint32_t sampleCount,
                     const SwfBytes& data);
SwfBytes StartSound(int id, uint8_t infoFlags = 0);
SwfBytes SoundStreamHead(int format, int rate, bool sixteenBit, bool stereo, int sampleCount, bool version2 = false);
SwfBytes SoundStreamBlock(const SwfBytes& data);

// Bitmaps. The lossless builders lay out the rows (padded to 4 bytes where
// the format says so) and compress them; code is 20 or 36.
struct Rgba8 {
    uint8_t r, g, b, a;
};
// Format 3: a colour table (alpha used by tag 36 only) and one index per pixel.
SwfBytes LosslessColorMapped(int code, int id, int width, int height, const std::vector<Rgba8>& table,
                             const std::vector<uint8_t>& indices);
// Format 4: 16-bit values, red in bits 15-11, green 10-5, blue 4-0.
SwfBytes Lossless16(int code, int id, int width, int height, const std::vector<uint16_t>& values);
// Format 5: one (alpha or reserved, red, green, blue) quadruple per pixel,
// written as given (tag 36 wants premultiplied colour).
SwfBytes Lossless32(int code, int id, int width, int height, const std::vector<Rgba8>& argb);
// Any format byte and an already compressed payload, for damaged data.
SwfBytes LosslessRaw(int code, int id, int format, int width, int height, const SwfBytes& afterHeader);
// JPEG tags around a given payload (nothing here encodes JPEG).
SwfBytes JpegTables(const SwfBytes& tables);
SwfBytes DefineBits(int id, const SwfBytes& jpeg);
SwfBytes DefineBitsJpeg2(int id, const SwfBytes& jpeg);
SwfBytes DefineBitsJpeg3(int id, const SwfBytes& jpeg, const SwfBytes& zlibAlpha);
// The runtime's native image tag: raw, or zlib-compressed when zipped.
SwfBytes NativeImage(int id, int width, int height, const SwfBytes& payload, bool zipped);
// A small native texture file: "BTEXpvr" and an uncompressed PVR texture
// of 32-bit pixels, made by the texture file writer (rows as given).
SwfBytes NativeTextureFile(int width, int height, const std::vector<Rgba8>& pixels);

// Shapes: a rectangle filled with one colour (DefineShape 1 to 4: codes 2,
// 22, 32, 83), outlined when lineWidth is above 0.
SwfBytes DefineShapeRect(int code, int id, int xMin, int xMax, int yMin, int yMax, Rgba8 fill, int lineWidth = 0,
                         Rgba8 line = {0, 0, 0, 255});
// Fonts: DefineFont2 with square glyphs for the given characters.
SwfBytes DefineFont2(int id, const std::string& name, const std::string& glyphs, bool bold = false,
                     bool italic = false);
SwfBytes DefineFontInfo(int id, const std::string& name, const std::string& glyphs);
// Static text of one record in font id.
SwfBytes DefineText(int id, int fontId, int height, const std::string& glyphIndexes, Rgba8 color);
SwfBytes DefineEditText(int id, int xMax, int yMax, const std::string& variable, const std::string& initialText,
                        int fontId = 0, int height = 240);

// Clip actions of a PlaceObject2 or 3 (Place::clipActions): one record per
// event, flags 16 bits wide below version 6 and 32 bits from 6 on; a key
// press (bit 17) carries its key byte. The length field is the real one
// unless given.
struct ClipEvent {
    uint32_t flags = 0;
    SwfBytes actions;
    int keyCode = 0;
    std::optional<uint32_t> lengthField;
};
SwfBytes ClipActions(int version, const std::vector<ClipEvent>& events);

// Actions.
SwfBytes DoAction(const SwfBytes& actions);
SwfBytes DoInitAction(int spriteId, const SwfBytes& actions);

} // namespace SwfTags
