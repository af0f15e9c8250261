#pragma once
// Writer of whole SWF movies: the header (FWS, or CWS with a zlib body),
// the frame rectangle, rate and count, then the tags. Every movie the tests,
// fuzz seeds and tools use is made with it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using SwfBytes = std::vector<uint8_t>;

// A tag record: short header for bodies below 63 bytes, long header for
// longer ones or when asked.
SwfBytes SwfTag(int code, const SwfBytes& body, bool longHeader = false);
// A header with exactly the given code and length field, then the body:
// for tags whose length lies.
SwfBytes SwfRawTag(int code, uint32_t lengthField, const SwfBytes& body, bool longHeader = true);

class CSwfMovieWriter {
public:
    CSwfMovieWriter& Version(int version);
    // Frame rectangle in twips.
    CSwfMovieWriter& Frame(int xMin, int xMax, int yMin, int yMax);
    CSwfMovieWriter& Size(int widthPixels, int heightPixels) { return Frame(0, widthPixels * 20, 0, heightPixels * 20); }
    CSwfMovieWriter& Rate(float framesPerSecond);
    // The raw 8.8 rate field.
    CSwfMovieWriter& RateField(int field);
    // Without it the count is the number of ShowFrame tags added.
    CSwfMovieWriter& FrameCount(int count);
    CSwfMovieWriter& Compressed(bool cws = true);

    // Bad header fields.
    CSwfMovieWriter& Signature(const std::string& threeBytes);
    CSwfMovieWriter& LengthField(uint32_t length);

    CSwfMovieWriter& Add(const SwfBytes& tag);
    CSwfMovieWriter& ShowFrame();
    // The End tag.
    CSwfMovieWriter& End();

    // Header and body; a CWS body is compressed.
    SwfBytes Build() const;
    // The uncompressed file: header (with the real length) and body.
    SwfBytes BuildUncompressed() const;
    // The body after the 8 header bytes, uncompressed.
    SwfBytes Body() const;

private:
    int m_iVersion = 8;
    int m_aFrame[4] = {0, 480 * 20, 0, 320 * 20};
    int m_iRateField = 30 * 256;
    std::optional<int> m_oFrameCount;
    int m_iShownFrames = 0;
    bool m_bCompressed = false;
    std::string m_sSignature;
    std::optional<uint32_t> m_oLength;
    SwfBytes m_vTags;
};

// zlib's compress of a buffer.
SwfBytes SwfDeflate(const SwfBytes& data);
