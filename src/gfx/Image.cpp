/*
 * Sizes a zeroed, gapless pixel buffer from its format and clamped dimensions, and frees it with
 * the image.
 */
#include "gfx/Image.h"

#include <cstring>

#include "Utils/GameAlloc.h"

CImage::CImage(ECOLOR_FORMAT format, const dimension2d<int>& size)
    : m_iWidth(size.width > 0 ? size.width : 0), m_iHeight(size.height > 0 ? size.height : 0), m_eFormat(format)
{
    m_uBitsPerPixel = static_cast<uint8_t>(getBitsPerPixelFromFormat(format));
    m_uBytesPerPixel = static_cast<uint8_t>(m_uBitsPerPixel / 8);
    // Whole bytes per pixel and no row padding: a 16-bit image 10 wide has a pitch of 20.
    m_iPitch = m_uBytesPerPixel * m_iWidth;
    const size_t bytes = static_cast<size_t>(m_iPitch) * static_cast<size_t>(m_iHeight);
    // An empty image or a format of 0 bits still requests one byte; if the allocation fails,
    // lock() returns null.
    m_pData = static_cast<uint8_t*>(GameAlloc(static_cast<unsigned int>(bytes > 0 ? bytes : 1), __FILE__, __LINE__));
    if (m_pData)
        std::memset(m_pData, 0, bytes > 0 ? bytes : 1);
}

CImage::~CImage()
{
    GameFree(m_pData);
}

int CImage::getBitsPerPixelFromFormat(ECOLOR_FORMAT format)
{
    switch (format) {
    case ECF_A1R5G5B5:
    case ECF_R5G6B5:
        return 16;
    case ECF_R8G8B8:
        return 24;
    case ECF_A8R8G8B8:
        return 32;
    case ECF_A8:
        return 8;
    default:
        return 0;
    }
}
