#pragma once
// Writer of one sprite entry of "sprites.bar": modules, frame modules,
// frames with their rectangles, animation frames, animations and texture
// pages, each array after its count (little-endian). Counts can be forced
// to build damaged entries.
#include <cstdint>
#include <vector>

namespace spritewriter {

class CSpriteEntryWriter {
public:
    void SetVersion(uint16_t version) { m_uVersion = version; }
    // Each returns the new record's index.
    int AddModule(uint16_t kind, uint16_t page, uint16_t x, uint16_t y, uint16_t width, uint16_t height);
    int AddFrameModule(uint16_t module, int16_t dx, int16_t dy, uint16_t flags = 0);
    // rectCount rectangles of four s16 values follow the frames.
    int AddFrame(uint16_t moduleCount, uint16_t firstModule, int16_t x, int16_t y, int16_t width, int16_t height,
                 uint16_t rectCount = 0);
    int AddAnimFrame(uint16_t frame, uint16_t time, int16_t dx = 0, int16_t dy = 0, uint16_t flags = 0);
    int AddAnimation(uint16_t steps, uint16_t first);
    // A whole texture file as a page.
    void AddPage(const std::vector<uint8_t>& texture) { m_vPages.push_back(texture); }

    // Forced counts (-1: the records' number); the records written stay.
    int forcedModules = -1;
    int forcedFrameModules = -1;
    int forcedFrames = -1;
    int forcedAnimFrames = -1;
    int forcedAnimations = -1;
    int forcedPages = -1;

    std::vector<uint8_t> Build() const;

    // The entry with no records: 14 bytes of zero counts.
    static std::vector<uint8_t> Empty();

private:
    uint16_t m_uVersion = 1;
    std::vector<uint8_t> m_vModules;
    std::vector<uint8_t> m_vFrameModules;
    std::vector<uint8_t> m_vFrames;
    std::vector<uint8_t> m_vRects;
    std::vector<uint8_t> m_vAnimFrames;
    std::vector<uint8_t> m_vAnimations;
    std::vector<std::vector<uint8_t>> m_vPages;
    int m_iModules = 0;
    int m_iFrameModules = 0;
    int m_iFrames = 0;
    int m_iAnimFrames = 0;
    int m_iAnimations = 0;
};

} // namespace spritewriter
