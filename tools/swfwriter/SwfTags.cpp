/*
 * Turns typed arguments into the bytes of SWF tags. A typical builder fills a local CSwfBitWriter
 * with the body, in the field order the format fixes, and passes the result with its tag code to
 * SwfTag; empty or ready-made bodies go to SwfTag directly. Nothing is kept between calls, so
 * order matters only where one result feeds another: ClipActions output goes into a Place before
 * PlaceObject2 or PlaceObject3, and finished tags go into DefineSprite. ClipActions and
 * NativeTextureFile return plain bytes without a tag header. Counts and sizes are not
 * range-checked here, so callers must keep them within their fields.
 */
#include "SwfTags.h"

#include <algorithm>
#include <cstring>

#include "baselib/PvrHeader.h"
#include "texwriter/PvrWriter.h"

namespace SwfTags {

namespace {

SwfBytes Tag(int code, CSwfBitWriter& w)
{
    return SwfTag(code, w.Data());
}

} // namespace

SwfBytes ShowFrame()
{
    return SwfTag(1, {});
}

SwfBytes End()
{
    return SwfTag(0, {});
}

SwfBytes SetBackgroundColor(int r, int g, int b)
{
    CSwfBitWriter w;
    w.Rgb(r, g, b);
    return Tag(9, w);
}

SwfBytes FrameLabel(const std::string& label)
{
    CSwfBitWriter w;
    w.String(label);
    return Tag(43, w);
}

SwfBytes Protect()
{
    return SwfTag(24, {});
}

// The tags are joined whole, headers included, and no End is added. frameCount is written as
// given, not compared with the ShowFrame tags in the list.
SwfBytes DefineSprite(int id, int frameCount, const std::vector<SwfBytes>& tags)
{
    CSwfBitWriter w;
    w.U16(id);
    w.U16(frameCount);
    for (const SwfBytes& tag : tags)
        w.Bytes(tag);
    return Tag(39, w);
}

namespace {

// Appends the count and the (id, name) pairs to whatever w already holds, which lets ImportAssets
// put its URL in front while the other callers start empty.
SwfBytes AssetList(CSwfBitWriter& w, int code, const std::vector<std::pair<int, std::string>>& entries)
{
    w.U16(static_cast<int>(entries.size()));
    for (const auto& entry : entries) {
        w.U16(entry.first);
        w.String(entry.second);
    }
    return Tag(code, w);
}

} // namespace

SwfBytes ExportAssets(const std::vector<std::pair<int, std::string>>& entries)
{
    CSwfBitWriter w;
    return AssetList(w, 56, entries);
}

SwfBytes ImportAssets(const std::string& url, const std::vector<std::pair<int, std::string>>& entries)
{
    CSwfBitWriter w;
    w.String(url);
    return AssetList(w, 57, entries);
}

SwfBytes EnableDebugger(const std::string& digest, bool version2)
{
    CSwfBitWriter w;
    // Only the second form of the tag has this reserved word before the digest. The digest is
    // written as given; nothing is hashed here.
    if (version2)
        w.U16(0);
    w.String(digest);
    return Tag(version2 ? 64 : 58, w);
}

SwfBytes Metadata(const std::string& xml)
{
    CSwfBitWriter w;
    w.String(xml);
    return Tag(77, w);
}

SwfBytes FileAttributes(uint8_t flags)
{
    CSwfBitWriter w;
    w.U8(flags);
    // The flags fill the first byte of a four-byte body; this byte and the next 16 bits pad it
    // out.
    w.U8(0);
    w.U16(0);
    return Tag(69, w);
}

SwfBytes SetTabIndex(int depth, int index)
{
    CSwfBitWriter w;
    w.U16(depth);
    w.U16(index);
    return Tag(66, w);
}

SwfBytes DefineVideoStream(int id, int frames, int width, int height)
{
    CSwfBitWriter w;
    w.U16(id);
    w.U16(frames);
    w.U16(width);
    w.U16(height);
    w.U8(0);
    w.U8(2);  // Sorenson H.263
    return Tag(60, w);
}

SwfBytes VideoFrame(int streamId, int frame, const SwfBytes& data)
{
    CSwfBitWriter w;
    w.U16(streamId);
    w.U16(frame);
    w.Bytes(data);
    return Tag(61, w);
}

SwfBytes SymbolClass(const std::vector<std::pair<int, std::string>>& entries)
{
    CSwfBitWriter w;
    return AssetList(w, 76, entries);
}

SwfBytes DefineSceneAndFrameLabelData(const std::vector<std::pair<uint32_t, std::string>>& scenes,
                                      const std::vector<std::pair<uint32_t, std::string>>& labels)
{
    CSwfBitWriter w;
    // Both lists carry their own variable-length count, so an empty list still writes a zero and
    // the reader stays in step.
    w.EncodedU32(static_cast<uint32_t>(scenes.size()));
    for (const auto& scene : scenes) {
        w.EncodedU32(scene.first);
        w.String(scene.second);
    }
    w.EncodedU32(static_cast<uint32_t>(labels.size()));
    for (const auto& label : labels) {
        w.EncodedU32(label.first);
        w.String(label.second);
    }
    return Tag(86, w);
}

SwfBytes DefineFontName(int id, const std::string& name, const std::string& notice)
{
    CSwfBitWriter w;
    w.U16(id);
    w.String(name);
    w.String(notice);
    return Tag(88, w);
}

SwfBytes CsmTextSettings(int id, int flags, float thickness, float sharpness)
{
    CSwfBitWriter w;
    w.U16(id);
    w.U8(flags);
    uint32_t bits = 0;
    // Copies the float's bit pattern, since U32 takes an integer and a cast would convert the
    // value: 1.0f has to go out as 0x3F800000, not as 1.
    std::memcpy(&bits, &thickness, sizeof bits);
    w.U32(bits);
    std::memcpy(&bits, &sharpness, sizeof bits);
    w.U32(bits);
    w.U8(0);
    return Tag(74, w);
}

SwfBytes PlaceObject(int id, int depth, const SwfMatrix& m, const std::optional<SwfCxform>& cx)
{
    CSwfBitWriter w;
    w.U16(id);
    w.U16(depth);
    w.Matrix(m);
    // No flag announces the colour transform. A reader knows it is there because the tag has bytes
    // left, so it must stay the last field.
    if (cx)
        w.CxformRgb(*cx);
    return Tag(4, w);
}

namespace {

// Writes the body shared by PlaceObject2 and PlaceObject3. The flags come first and tell the
// reader which fields follow, so each flag's condition must match the one that writes its field.
// Place(3).Id(5) with a matrix gives 0x02 | 0x04 = 0x06, then depth 3, id 5 and the matrix.
SwfBytes PlaceBody(const Place& p, bool three)
{
    CSwfBitWriter w;
    int flags = 0;
    if (!p.clipActions.empty())
        flags |= 0x80;
    // Tests whether the optional holds a value, not whether it is nonzero, so a clip depth of 0 is
    // still written. The other optionals work alike.
    if (p.clipDepth)
        flags |= 0x40;
    if (p.name)
        flags |= 0x20;
    if (p.ratio)
        flags |= 0x10;
    if (p.cxform)
        flags |= 0x08;
    if (p.matrix)
        flags |= 0x04;
    if (p.id)
        flags |= 0x02;
    // Move has no field of its own: alone it changes the character already at the depth, together
    // with an id it replaces that character.
    if (p.move)
        flags |= 0x01;
    w.U8(flags);
    // Without this second flags byte a blend mode or filter list cannot be announced, so
    // PlaceObject2 leaves both out even when they are set.
    if (three) {
        int flags2 = 0;
        if (p.blendMode)
            flags2 |= 0x02;
        if (!p.filterList.empty())
            flags2 |= 0x01;
        w.U8(flags2);
    }
    w.U16(p.depth);
    if (p.id)
        w.U16(*p.id);
    if (p.matrix)
        w.Matrix(*p.matrix);
    if (p.cxform)
        w.CxformRgba(*p.cxform);
    if (p.ratio)
        w.U16(*p.ratio);
    if (p.name)
        w.String(*p.name);
    // Fields follow the format's order, not that of the flag bits: the clip depth has a higher bit
    // than the name but comes after it.
    if (p.clipDepth)
        w.U16(*p.clipDepth);
    if (three) {
        if (!p.filterList.empty())
            w.Bytes(p.filterList);
        if (p.blendMode)
            w.U8(*p.blendMode);
    }
    // Copied raw, so the bytes must have been built with the flag width of the movie's version;
    // see ClipActions.
    if (!p.clipActions.empty())
        w.Bytes(p.clipActions);
    return w.Data();
}

} // namespace

SwfBytes PlaceObject2(const Place& place)
{
    return SwfTag(26, PlaceBody(place, false));
}

SwfBytes PlaceObject3(const Place& place)
{
    return SwfTag(70, PlaceBody(place, true));
}

SwfBytes RemoveObject(int id, int depth)
{
    CSwfBitWriter w;
    w.U16(id);
    w.U16(depth);
    return Tag(5, w);
}

SwfBytes RemoveObject2(int depth)
{
    CSwfBitWriter w;
    w.U16(depth);
    return Tag(28, w);
}

SwfBytes DefineSound(int id, int format, int rate, bool sixteenBit, bool stereo, uint32_t sampleCount,
                     const SwfBytes& data)
{
    CSwfBitWriter w;
    w.U16(id);
    // The four fields add up to 8 bits, which puts the sample count on a byte boundary. Format 2,
    // rate 3, 16-bit, stereo packs as 0010 11 1 1, or 0x2F.
    w.Bits(static_cast<uint32_t>(format), 4);
    w.Bits(static_cast<uint32_t>(rate), 2);
    w.Bits(sixteenBit ? 1 : 0, 1);
    w.Bits(stereo ? 1 : 0, 1);
    w.U32(sampleCount);
    w.Bytes(data);
    return Tag(14, w);
}

SwfBytes StartSound(int id, uint8_t infoFlags)
{
    CSwfBitWriter w;
    w.U16(id);
    w.U8(infoFlags);
    return Tag(15, w);
}

SwfBytes SoundStreamHead(int format, int rate, bool sixteenBit, bool stereo, int sampleCount, bool version2)
{
    CSwfBitWriter w;
    // The first byte is the suggested playback format, with its upper four bits reserved; the
    // second describes the stream itself. Both get the same rate, sample size and channels.
    w.Bits(0, 4);
    w.Bits(static_cast<uint32_t>(rate), 2);
    w.Bits(sixteenBit ? 1 : 0, 1);
    w.Bits(stereo ? 1 : 0, 1);
    w.Bits(static_cast<uint32_t>(format), 4);
    w.Bits(static_cast<uint32_t>(rate), 2);
    w.Bits(sixteenBit ? 1 : 0, 1);
    w.Bits(stereo ? 1 : 0, 1);
    w.U16(sampleCount);
    // Format 2 is MP3, whose header ends with a signed latency seek. Other formats must not have
    // this field.
    if (format == 2)
        w.S16(0);
    return Tag(version2 ? 45 : 18, w);
}

SwfBytes SoundStreamBlock(const SwfBytes& data)
{
    return SwfTag(19, data);
}

namespace {

// Common layout of the compressed bitmap tags. Only data is deflated; the header and the table
// size byte stay outside the zlib stream. tableSize is null for formats without a colour table.
SwfBytes LosslessTag(int code, int id, int format, int width, int height, const SwfBytes* tableSize,
                     const SwfBytes& data)
{
    CSwfBitWriter w;
    w.U16(id);
    w.U8(format);
    w.U16(width);
    w.U16(height);
    if (tableSize)
        w.Bytes(*tableSize);
    w.Bytes(SwfDeflate(data));
    return Tag(code, w);
}

// Rounds up to a multiple of 4: 5 gives 8, while 8 and 0 stay as they are.
size_t Pad4(size_t n)
{
    return (n + 3) & ~static_cast<size_t>(3);
}

} // namespace

SwfBytes LosslessColorMapped(int code, int id, int width, int height, const std::vector<Rgba8>& table,
                             const std::vector<uint8_t>& indices)
{
    SwfBytes data;
    for (const Rgba8& c : table) {
        data.push_back(c.r);
        data.push_back(c.g);
        data.push_back(c.b);
        // Tag 36 has four-byte table entries, tag 20 three-byte ones. The table and the rows share
        // one zlib stream, table first.
        if (code == 36)
            data.push_back(c.a);
    }
    const size_t pitch = Pad4(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (size_t x = 0; x < pitch; ++x) {
            // The source index steps by width, not by pitch, because indices has no padding. With
            // width 5 the pitch is 8 and columns 5 to 7 become 0. Pixels missing from a short list
            // also become 0, so the rows keep their full size.
            const size_t i = static_cast<size_t>(y) * width + x;
            data.push_back(x < static_cast<size_t>(width) && i < indices.size() ? indices[i] : 0);
        }
    }
    // The byte holds the number of colours less one, so 256 colours fit as 255. An empty table is
    // written as 0 instead of wrapping round to 255.
    const SwfBytes tableSize = {static_cast<uint8_t>(table.empty() ? 0 : table.size() - 1)};
    return LosslessTag(code, id, 3, width, height, &tableSize, data);
}

SwfBytes Lossless16(int code, int id, int width, int height, const std::vector<uint16_t>& values)
{
    SwfBytes data;
    // The pitch is in bytes, the inner loop counts 16-bit values: width 3 needs 6 bytes, is padded
    // to 8 and gets a fourth value of 0.
    const size_t pitch = Pad4(static_cast<size_t>(width) * 2);
    for (int y = 0; y < height; ++y) {
        for (size_t x = 0; x < pitch / 2; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const uint16_t v = x < static_cast<size_t>(width) && i < values.size() ? values[i] : 0;
            // Low byte first: 0xF800 is stored as 00 F8.
            data.push_back(static_cast<uint8_t>(v & 0xFF));
            data.push_back(static_cast<uint8_t>(v >> 8));
        }
        data.resize(static_cast<size_t>(y + 1) * pitch);
    }
    return LosslessTag(code, id, 4, width, height, nullptr, data);
}

// Four bytes per pixel keep rows aligned without padding. The pixels are neither cut nor filled up
// to the size in the header, so argb should hold width * height of them.
SwfBytes Lossless32(int code, int id, int width, int height, const std::vector<Rgba8>& argb)
{
    SwfBytes data;
    for (const Rgba8& p : argb) {
        data.push_back(p.a);
        data.push_back(p.r);
        data.push_back(p.g);
        data.push_back(p.b);
    }
    return LosslessTag(code, id, 5, width, height, nullptr, data);
}

// Nothing is added after the header, so for format 3 the caller's bytes must begin with the table
// size byte.
SwfBytes LosslessRaw(int code, int id, int format, int width, int height, const SwfBytes& afterHeader)
{
    CSwfBitWriter w;
    w.U16(id);
    w.U8(format);
    w.U16(width);
    w.U16(height);
    w.Bytes(afterHeader);
    return Tag(code, w);
}

SwfBytes JpegTables(const SwfBytes& tables)
{
    return SwfTag(8, tables);
}

SwfBytes DefineBits(int id, const SwfBytes& jpeg)
{
    CSwfBitWriter w;
    w.U16(id);
    w.Bytes(jpeg);
    return Tag(6, w);
}

SwfBytes DefineBitsJpeg2(int id, const SwfBytes& jpeg)
{
    CSwfBitWriter w;
    w.U16(id);
    w.Bytes(jpeg);
    return Tag(21, w);
}

SwfBytes DefineBitsJpeg3(int id, const SwfBytes& jpeg, const SwfBytes& zlibAlpha)
{
    CSwfBitWriter w;
    w.U16(id);
    // The JPEG length is how a reader finds where the alpha data begins. That data must arrive
    // already compressed.
    w.U32(static_cast<uint32_t>(jpeg.size()));
    w.Bytes(jpeg);
    w.Bytes(zlibAlpha);
    return Tag(35, w);
}

SwfBytes NativeImage(int id, int width, int height, const SwfBytes& payload, bool zipped)
{
    CSwfBitWriter w;
    w.U16(id);
    w.U16(width);
    w.U16(height);
    w.U8(zipped ? 1 : 0);
    // This is the size before compression, also when zipped: a 4096-byte payload that deflates to
    // 300 bytes still writes 4096.
    w.U32(static_cast<uint32_t>(payload.size()));
    w.Bytes(zipped ? SwfDeflate(payload) : payload);
    return Tag(200, w);
}

SwfBytes NativeTextureFile(int width, int height, const std::vector<Rgba8>& pixels)
{
    texwriter::SPvrFileOptions options;
    options.type = PvrFormat::kRGBA8888;
    options.width = static_cast<uint32_t>(width);
    options.height = static_cast<uint32_t>(height);
    std::vector<uint8_t> level;
    // Four bytes per pixel, in the order red, green, blue, alpha. The pixel count is not compared
    // with width * height.
    level.reserve(pixels.size() * 4);
    for (const Rgba8& p : pixels) {
        level.push_back(p.r);
        level.push_back(p.g);
        level.push_back(p.b);
        level.push_back(p.a);
    }
    return texwriter::BuildPvrFile(options, level);
}

namespace {

// Straight edges round the rectangle from (x0, y0), style indices given.
void RectOutline(CSwfBitWriter& w, int fillBits, int lineBits, int fill, int line, int x0, int x1, int y0, int y1)
{
    // Style change: no new styles, line, fill1, fill0, move to.
    w.Bits(0, 1);
    w.Bits(0, 1);
    w.Bits(lineBits ? 1 : 0, 1);
    w.Bits(0, 1);
    w.Bits(1, 1);
    w.Bits(1, 1);
    // Both coordinates share one bit count, so the wider one decides.
    const int moveBits = std::max(CSwfBitWriter::SignedBits(x0), CSwfBitWriter::SignedBits(y0));
    w.Bits(static_cast<uint32_t>(moveBits), 5);
    w.SBits(x0, moveBits);
    w.SBits(y0, moveBits);
    // fillBits and lineBits must equal the index widths the caller wrote before the records, or
    // the reader loses its place in the bit stream.
    w.Bits(static_cast<uint32_t>(fill), fillBits);
    if (lineBits)
        w.Bits(static_cast<uint32_t>(line), lineBits);
    // The four steps add up to zero, so the outline closes at (x0, y0). For the glyph square they
    // are (1024, 0), (0, 1024), (-1024, 0) and (0, -1024).
    const int deltas[4][2] = {{x1 - x0, 0}, {0, y1 - y0}, {x0 - x1, 0}, {0, y0 - y1}};
    for (const auto& d : deltas) {
        const bool vertical = d[0] == 0;
        const int value = vertical ? d[1] : d[0];
        // The format stores the bit count less two, hence the minimum of 2: a value needing 12
        // bits stores 10. The four-bit field allows at most 17 bits per edge.
        const int bits = std::max(2, CSwfBitWriter::SignedBits(value));
        w.Bits(1, 1);  // edge
        w.Bits(1, 1);  // straight
        w.Bits(static_cast<uint32_t>(bits - 2), 4);
        w.Bits(0, 1);  // not general
        w.Bits(vertical ? 1 : 0, 1);
        w.SBits(value, bits);
    }
    w.Bits(0, 6);  // end of shape
    // Shapes must fill whole bytes, as DefineFont2 joins them and counts its offsets in bytes.
    w.Align();
}

} // namespace

SwfBytes DefineShapeRect(int code, int id, int xMin, int xMax, int yMin, int yMax, Rgba8 fill, int lineWidth,
                         Rgba8 line)
{
    const bool alpha = code == 32 || code == 83;
    CSwfBitWriter w;
    w.U16(id);
    // The stroke is centred on the edge, so the bounds grow by half its width: xMax 200 with a
    // line of 20 gives 210. An odd width rounds down.
    const int half = lineWidth / 2;
    w.Rect(xMin - half, xMax + half, yMin - half, yMax + half);
    // Tag 83 also wants the bounds without the stroke, and a flags byte.
    if (code == 83) {
        w.Rect(xMin, xMax, yMin, yMax);
        w.U8(0);
    }
    w.U8(1);
    w.U8(0x00);
    if (alpha)
        w.Rgba(fill.r, fill.g, fill.b, fill.a);
    else
        w.Rgb(fill.r, fill.g, fill.b);
    w.U8(lineWidth > 0 ? 1 : 0);
    if (lineWidth > 0) {
        w.U16(lineWidth);
        if (code == 83) {
            w.U16(0);  // round caps and joins, no fill
            w.Rgba(line.r, line.g, line.b, line.a);
        } else if (alpha) {
            w.Rgba(line.r, line.g, line.b, line.a);
        } else {
            w.Rgb(line.r, line.g, line.b);
        }
    }
    // One bit is enough to choose between no style (0) and the single style (1). Without a line
    // the index takes no bits at all, and RectOutline must be given the same widths.
    const int lineBits = lineWidth > 0 ? 1 : 0;
    w.Bits(1, 4);
    w.Bits(static_cast<uint32_t>(lineBits), 4);
    RectOutline(w, 1, lineBits, 1, 1, xMin, xMax, yMin, yMax);
    return Tag(code, w);
}

SwfBytes DefineFont2(int id, const std::string& name, const std::string& glyphs, bool bold, bool italic)
{
    // Each glyph: a filled square of 1024 units (the EM square).
    std::vector<SwfBytes> shapes;
    // All glyphs look alike; only the code table at the end tells the characters apart. A glyph's
    // index, as used by DefineText, is its position in glyphs.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        CSwfBitWriter g;
        g.Bits(1, 4);
        g.Bits(0, 4);
        // y grows downwards, so -1024 to 0 puts the square on top of the baseline.
        RectOutline(g, 1, 0, 1, 0, 0, 1024, -1024, 0);
        shapes.push_back(g.Data());
    }
    CSwfBitWriter w;
    w.U16(id);
    w.U8(0x04 | (italic ? 0x02 : 0) | (bold ? 0x01 : 0));  // wide codes
    w.U8(1);                                                // Latin
    w.U8(static_cast<int>(name.size()));
    w.Bytes(name.data(), name.size());
    w.U16(static_cast<int>(glyphs.size()));
    // Offsets count from the start of this table, which has one 16-bit slot per glyph and one for
    // the code table. Two glyphs make it 6 bytes long; with shapes of 20 bytes the slots hold 6,
    // 26 and 46. The last offset has to fit in 16 bits.
    size_t offset = 2 * (glyphs.size() + 1);
    for (const SwfBytes& shape : shapes) {
        w.U16(static_cast<int>(offset));
        offset += shape.size();
    }
    w.U16(static_cast<int>(offset));  // code table offset
    for (const SwfBytes& shape : shapes)
        w.Bytes(shape);
    // The cast to unsigned char stops sign extension where char is signed: byte 0xE9 becomes code
    // 0x00E9, not 0xFFE9.
    for (char c : glyphs)
        w.U16(static_cast<unsigned char>(c));
    return Tag(48, w);
}

SwfBytes DefineFontInfo(int id, const std::string& name, const std::string& glyphs)
{
    CSwfBitWriter w;
    w.U16(id);
    w.U8(static_cast<int>(name.size()));
    w.Bytes(name.data(), name.size());
    w.U8(0x01);  // wide codes
    for (char c : glyphs)
        w.U16(static_cast<unsigned char>(c));
    return Tag(13, w);
}

// The bytes of glyphIndexes are glyph positions in the font, not character codes.
SwfBytes DefineText(int id, int fontId, int height, const std::string& glyphIndexes, Rgba8 color)
{
    CSwfBitWriter w;
    w.U16(id);
    // Each glyph advances by the text height, so three glyphs at height 240 are 720 wide. The box
    // lies above the baseline.
    const int width = static_cast<int>(glyphIndexes.size()) * height;
    w.Rect(0, width, -height, 0);
    w.Matrix(SwfMatrix());
    // These two widths must match the Bits and SBits calls in the loop below. A signed 16-bit
    // advance limits height to 32767.
    w.U8(8);   // glyph bits
    w.U8(16);  // advance bits
    w.U8(0x80 | 0x08 | 0x04);  // text record with font and colour
    w.U16(fontId);
    // Tag 11 has no alpha, so color.a is dropped.
    w.Rgb(color.r, color.g, color.b);
    w.U16(height);
    w.U8(static_cast<int>(glyphIndexes.size()));
    for (char c : glyphIndexes) {
        w.Bits(static_cast<uint8_t>(c), 8);
        w.SBits(height, 16);
    }
    w.Align();
    // A zero byte where the next record would start ends the text.
    w.U8(0);
    return Tag(11, w);
}

SwfBytes DefineEditText(int id, int xMax, int yMax, const std::string& variable, const std::string& initialText,
                        int fontId, int height)
{
    CSwfBitWriter w;
    w.U16(id);
    w.Rect(0, xMax, 0, yMax);
    // 0x80 announces the initial text, 0x04 the colour, 0x01 the font. A fontId of 0 means no
    // font, and height is then left out too.
    w.U8((initialText.empty() ? 0 : 0x80) | 0x04 | (fontId ? 0x01 : 0));
    w.U8(0);
    if (fontId) {
        w.U16(fontId);
        w.U16(height);
    }
    w.Rgba(0, 0, 0, 255);
    w.String(variable);
    if (!initialText.empty())
        w.String(initialText);
    return Tag(37, w);
}

SwfBytes ClipActions(int version, const std::vector<ClipEvent>& events)
{
    const bool wide = version >= 6;
    CSwfBitWriter w;
    auto flags = [&](uint32_t value) {
        if (wide)
            w.U32(value);
        else
            w.U16(static_cast<int>(value & 0xFFFF));
    };
    // The header needs the union of the flags of all events, so they are gathered before the first
    // record is written.
    uint32_t all = 0;
    for (const ClipEvent& e : events)
        all |= e.flags;
    w.U16(0);
    flags(all);
    for (const ClipEvent& e : events) {
        flags(e.flags);
        const bool key = (e.flags & (1u << 17)) != 0;
        // The key byte counts as part of the record: 10 action bytes and a key give 11. A given
        // lengthField replaces only this number, not the data.
        const uint32_t length = static_cast<uint32_t>(e.actions.size()) + (key ? 1 : 0);
        w.U32(e.lengthField ? *e.lengthField : length);
        if (key)
            w.U8(e.keyCode);
        w.Bytes(e.actions);
    }
    // Zero flags end the list, in the same width as the others: 2 bytes below version 6, 4 from
    // there on. An event with flags 0 would therefore read as the end.
    flags(0);
    return w.Data();
}

SwfBytes DoAction(const SwfBytes& actions)
{
    return SwfTag(12, actions);
}

SwfBytes DoInitAction(int spriteId, const SwfBytes& actions)
{
    CSwfBitWriter w;
    w.U16(spriteId);
    w.Bytes(actions);
    return Tag(59, w);
}

} // namespace SwfTags
