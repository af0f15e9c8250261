#pragma once
// A zeroed pixel buffer of one colour format that a texture uploads; rows
// follow each other without gaps.
#include <cstdint>

#include "main/EColorFormat.h"
#include "main/IReferenceCounted.h"
#include "platform/Geometry2d.h"

class CImage : public IReferenceCounted {
public:
    CImage(ECOLOR_FORMAT format, const dimension2d<int>& size);
    ~CImage() override;

    void* lock() { return m_pData; }
    void unlock() {}
    dimension2d<int> getDimension() const { return {m_iWidth, m_iHeight}; }
    ECOLOR_FORMAT getColorFormat() const { return m_eFormat; }
    int getPitch() const { return m_iPitch; }
    int getBitsPerPixel() const { return m_uBitsPerPixel; }
    int getBytesPerPixel() const { return m_uBytesPerPixel; }

    // 16, 16, 24, 32, 8 for formats 0 to 4, else 0.
    static int getBitsPerPixelFromFormat(ECOLOR_FORMAT format);

private:
    uint8_t* m_pData = nullptr;
    int m_iWidth = 0;
    int m_iHeight = 0;
    ECOLOR_FORMAT m_eFormat;
    uint8_t m_uBitsPerPixel = 0;
    uint8_t m_uBytesPerPixel = 0;
    int m_iPitch = 0;
};
