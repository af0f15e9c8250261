/*
 * Decodes an SSpriteInfo field by field: four signed 16-bit edges, then the frame count from byte
 * 8; byte 9 is not read.
 */
#include "gfx/SpriteInfo.h"

#include "Utils/ByteOrder.h"

SSpriteInfo SSpriteInfo::FromBytes(const uint8_t* b)
{
    SSpriteInfo info;
    info.left = static_cast<int16_t>(ByteOrder::GetLE16(b + 0));
    info.top = static_cast<int16_t>(ByteOrder::GetLE16(b + 2));
    info.right = static_cast<int16_t>(ByteOrder::GetLE16(b + 4));
    info.bottom = static_cast<int16_t>(ByteOrder::GetLE16(b + 6));
    info.frames = b[8];
    return info;
}
