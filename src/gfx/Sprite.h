#pragma once
// One animated picture of the world, entry n of "sprites.bar": modules,
// frames and animations (the header) are read first; the texture pages
// follow later, when the sprite is first drawn. After loading, one
// animation frame is one display step. Every index is checked at load: an
// entry that names records it does not have leaves a sprite with no records.
#include <cstdint>
#include <vector>

#include "gfx/SpriteRecords.h"

class CFileEx;
class ITexture;

class Sprite {
public:
    // Load results.
    static constexpr int kOk = 0;
    static constexpr int kNoModules = -13;     // null stream, or no modules
    static constexpr int kTruncated = -14;     // the entry ends inside a record array,
                                               // or before its pages could
    static constexpr int kBadIndex = -15;      // a record names one that does not exist
    // Expanded animations are cut at this many steps in all.
    static constexpr int kMaxSteps = 65535;

    Sprite() = default;
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // stream: positioned at the sprite's entry (or anywhere once the header
    // is loaded). mode bit 0 loads the pages, bit 1 commits them to video
    // memory.
    int Load(CFileEx* stream, int mode);
    // KB at 4 bits per texel of the loaded pages.
    int GetMemoryUsed() const;

    bool IsHeaderLoaded() const { return m_iPageDataPosition != 0; }
    bool ArePagesLoaded() const { return m_iPageCount >= 0; }
    int GetPageDataPosition() const { return m_iPageDataPosition; }
    int GetPageCount() const { return m_iPageCount; }
    ITexture* GetPage(int i) const;

    const std::vector<SSpriteModule>& Modules() const { return m_vModules; }
    const std::vector<SSpriteFrameModule>& FrameModules() const { return m_vFrameModules; }
    const std::vector<SSpriteFrame>& Frames() const { return m_vFrames; }
    const std::vector<SSpriteFrameRect>& FrameRects() const { return m_vRects; }
    const std::vector<SSpriteAnimFrame>& AnimFrames() const { return m_vAnimFrames; }
    const std::vector<SSpriteAnimation>& Animations() const { return m_vAnimations; }

private:
    int ReadHeader(CFileEx& stream);
    bool IndicesValid() const;
    void ExpandTimes();
    int ReadPages(CFileEx& stream, int mode);
    void ClearRecords();

    int32_t m_iPageDataPosition = 0;
    int32_t m_iPageCount = -1;
    std::vector<SSpriteModule> m_vModules;
    std::vector<SSpriteFrame> m_vFrames;
    std::vector<SSpriteFrameRect> m_vRects;
    std::vector<SSpriteFrameModule> m_vFrameModules;
    std::vector<SSpriteAnimation> m_vAnimations;
    std::vector<SSpriteAnimFrame> m_vAnimFrames;
    std::vector<ITexture*> m_vPages;  // owned by the driver's list
};
