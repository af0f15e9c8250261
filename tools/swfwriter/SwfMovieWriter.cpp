/*
 * Frames tag bodies with their headers and assembles tags into a complete SWF file. The setters
 * store header values and return the writer for chaining, while Add appends finished tag bytes to
 * one buffer in call order. Body puts the frame fields before those tags, and the two build
 * methods prefix the 8-byte file header, with Build compressing the body on request. No End tag is
 * added by building, so callers add it last.
 */
#include "SwfMovieWriter.h"

#include <zlib.h>

#include <cmath>

#include "SwfBitWriter.h"

SwfBytes SwfTag(int code, const SwfBytes& body, bool longHeader)
{
    // Length and code share 16 bits, with 6 for the length: code 10 with 5 bytes gives 640 + 5 =
    // 0x285. The length value 0x3F marks a long header, so 62 bytes is the short form's limit.
    if (!longHeader && body.size() < 0x3F) {
        CSwfBitWriter w;
        w.U16((code << 6) | static_cast<int>(body.size()));
        w.Bytes(body);
        return w.Data();
    }
    return SwfRawTag(code, static_cast<uint32_t>(body.size()), body, true);
}

SwfBytes SwfRawTag(int code, uint32_t lengthField, const SwfBytes& body, bool longHeader)
{
    CSwfBitWriter w;
    if (longHeader) {
        w.U16((code << 6) | 0x3F);
        w.U32(lengthField);
    } else {
        w.U16((code << 6) | static_cast<int>(lengthField & 0x3F));
    }
    w.Bytes(body);
    return w.Data();
}

SwfBytes SwfDeflate(const SwfBytes& data)
{
    // The buffer starts at zlib's worst-case size; compress2 replaces size with the real length,
    // and the resize trims to it.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    SwfBytes out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

CSwfMovieWriter& CSwfMovieWriter::Version(int version)
{
    m_iVersion = version;
    return *this;
}

CSwfMovieWriter& CSwfMovieWriter::Frame(int xMin, int xMax, int yMin, int yMax)
{
    m_aFrame[0] = xMin;
    m_aFrame[1] = xMax;
    m_aFrame[2] = yMin;
    m_aFrame[3] = yMax;
    return *this;
}

CSwfMovieWriter& CSwfMovieWriter::Rate(float framesPerSecond)
{
    // The field is 8.8 fixed point: 29.97 * 256 = 7672.32 is stored as 7672.
    m_iRateField = static_cast<int>(std::lround(framesPerSecond * 256.0f)) & 0xFFFF;
    return *this;
}

CSwfMovieWriter& CSwfMovieWriter::RateField(int field)
{
    m_iRateField = field & 0xFFFF;
    return *this;
}

CSwfMovieWriter& CSwfMovieWriter::FrameCount(int count)
{
    m_oFrameCount = count;
    return *this;
}

CSwfMovieWriter& CSwfMovieWriter::Compressed(bool cws)
{
    m_bCompressed = cws;
    return *this;
}

CSwfMovieWriter& CSwfMovieWriter::Signature(const std::string& threeBytes)
{
    m_sSignature = threeBytes;
    return *this;
}

CSwfMovieWriter& CSwfMovieWriter::LengthField(uint32_t length)
{
    m_oLength = length;
    return *this;
}

CSwfMovieWriter& CSwfMovieWriter::Add(const SwfBytes& tag)
{
    m_vTags.insert(m_vTags.end(), tag.begin(), tag.end());
    return *this;
}

CSwfMovieWriter& CSwfMovieWriter::ShowFrame()
{
    // Just this method raises the count, so a ShowFrame tag passed straight to Add needs
    // FrameCount to be included.
    ++m_iShownFrames;
    return Add(SwfTag(1, {}));
}

CSwfMovieWriter& CSwfMovieWriter::End()
{
    return Add(SwfTag(0, {}));
}

SwfBytes CSwfMovieWriter::Body() const
{
    CSwfBitWriter w;
    w.Rect(m_aFrame[0], m_aFrame[1], m_aFrame[2], m_aFrame[3]);
    w.U16(m_iRateField);
    // Being optional, an explicit count of 0 is kept apart from no count set.
    w.U16(m_oFrameCount ? *m_oFrameCount : m_iShownFrames);
    w.Bytes(m_vTags);
    return w.Data();
}

namespace {

SwfBytes Header(const std::string& signature, int version, uint32_t length)
{
    CSwfBitWriter w;
    // A short signature is padded with zero bytes and a long one cut to three.
    for (int i = 0; i < 3; ++i)
        w.U8(i < static_cast<int>(signature.size()) ? signature[static_cast<size_t>(i)] : 0);
    w.U8(version);
    w.U32(length);
    return w.Data();
}

} // namespace

SwfBytes CSwfMovieWriter::BuildUncompressed() const
{
    const SwfBytes body = Body();
    const uint32_t length = m_oLength ? *m_oLength : static_cast<uint32_t>(body.size() + 8);
    SwfBytes out = Header(m_sSignature.empty() ? "FWS" : m_sSignature, m_iVersion, length);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

SwfBytes CSwfMovieWriter::Build() const
{
    if (!m_bCompressed)
        return BuildUncompressed();
    const SwfBytes body = Body();
    // The length stays that of the uncompressed file, 8 header bytes included, even though the
    // body is stored packed; the header itself is not compressed.
    const uint32_t length = m_oLength ? *m_oLength : static_cast<uint32_t>(body.size() + 8);
    SwfBytes out = Header(m_sSignature.empty() ? "CWS" : m_sSignature, m_iVersion, length);
    const SwfBytes packed = SwfDeflate(body);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}
