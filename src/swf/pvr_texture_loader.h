#pragma once
// The native textures of movies: a PVR version 2 texture (after the
// "BTEXpvr" tag of a native block) made into a GL texture, every level.
namespace swfrt {

class membuf;

// The header starts at offset in data. The GL texture name, or 0 when a
// check fails, the pixel type is unknown or compressed (PVRTC is not
// uploaded), or GL refuses a level; width and height are 0 after a failed
// upload.
unsigned loadPVRTexture(const membuf* data, int& width, int& height, int& levels, unsigned& internal_format,
                        unsigned& format, unsigned& type, unsigned offset);

} // namespace swfrt
