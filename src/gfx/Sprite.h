#pragma once
// One animated picture of the world, entry n of "sprites.bar": modules,
// frames and animations (the header) are read first; the texture pages
// follow later, when the sprite is first drawn. After loading, one
// animation frame is one display step. Every index is checked at load: an
// entry that names records it does not have leaves a sprite with no records.
// The header's records share one block, so that a sprite the cache evicts
// costs one release besides its pages.
#include <cstdint>
#include <span>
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
    // Starts loading the record block and the heap's word before it, for a
    // walk that is about to destroy the sprite.
    void PrefetchRecords() const
    {
        if (m_pRecords) {
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(m_pRecords) - 16));
            __builtin_prefetch(m_pRecords);
        }
    }

    std::span<const SSpriteModule> Modules() const { return m_vModules; }
    std::span<const SSpriteFrameModule> FrameModules() const { return m_vFrameModules; }
    std::span<const SSpriteFrame> Frames() const { return m_vFrames; }
    std::span<const SSpriteFrameRect> FrameRects() const { return m_vRects; }
    std::span<const SSpriteAnimFrame> AnimFrames() const { return m_vAnimFrames; }
    std::span<const SSpriteAnimation> Animations() const { return m_vAnimations; }

private:
    // The header's records as read, before they are packed.
    struct SRecords {
        std::vector<SSpriteModule> modules;
        std::vector<SSpriteFrame> frames;
        std::vector<SSpriteFrameRect> rects;
        std::vector<SSpriteFrameModule> frameModules;
        std::vector<SSpriteAnimation> animations;
        std::vector<SSpriteAnimFrame> animFrames;
    };

    // How the frame times expand: with a frame of more than one step, each
    // frame is repeated for its time (time 0 drops it), animation by
    // animation, cut at kMaxSteps in all; else the frames stay as read.
    struct SExpansion {
        bool expand = false;
        size_t steps = 0;              // after the expansion
        std::vector<uint32_t> before;  // steps of the frames before frame i
        std::vector<uint16_t> next;    // the first frame from i on with a time
    };

    int ReadHeader(CFileEx& stream);
    static bool IndicesValid(const SRecords& r);
    static SExpansion PlanExpansion(const SRecords& r);
    // Writes the expanded steps to `to` and each animation's new run over
    // the copy of the animations in runs.
    static void ExpandTimes(const SRecords& r, const SExpansion& e, SSpriteAnimFrame* to,
                            std::span<SSpriteAnimation> runs);
    void Pack(const SRecords& r);
    int ReadPages(CFileEx& stream, int mode);
    void ClearRecords();

    int32_t m_iPageDataPosition = 0;
    int32_t m_iPageCount = -1;
    uint8_t* m_pRecords = nullptr;  // every array below lies in it
    std::span<SSpriteModule> m_vModules;
    std::span<SSpriteFrame> m_vFrames;
    std::span<SSpriteFrameRect> m_vRects;
    std::span<SSpriteFrameModule> m_vFrameModules;
    std::span<SSpriteAnimation> m_vAnimations;
    std::span<SSpriteAnimFrame> m_vAnimFrames;
    std::vector<ITexture*> m_vPages;  // owned by the driver's list
};
