/*
 * Collects the records of a sprite entry as ready-made bytes, one array per record kind, and joins
 * them in Build. The counters run beside the arrays because byte sizes alone do not give record
 * numbers. Records refer to each other by the indices the Add methods return; these references are
 * not checked.
 */
#include "spritewriter/SpriteEntryWriter.h"

#include <initializer_list>

namespace spritewriter {

namespace {

// Writes the low 16 bits of each value, low byte first, so signed and unsigned fields can share
// one list: -8 gives F8 FF.
void Put(std::vector<uint8_t>& out, std::initializer_list<int> values)
{
    for (int v : values) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(static_cast<unsigned int>(v) >> 8));
    }
}

} // namespace

int CSpriteEntryWriter::AddModule(uint16_t kind, uint16_t page, uint16_t x, uint16_t y, uint16_t width,
                                  uint16_t height)
{
    Put(m_vModules, {kind, page, x, y, width, height});
    return m_iModules++;
}

int CSpriteEntryWriter::AddFrameModule(uint16_t module, int16_t dx, int16_t dy, uint16_t flags)
{
    Put(m_vFrameModules, {module, dx, dy, flags});
    return m_iFrameModules++;
}

int CSpriteEntryWriter::AddFrame(uint16_t moduleCount, uint16_t firstModule, int16_t x, int16_t y, int16_t width,
                                 int16_t height, uint16_t rectCount)
{
    // The rectangles go to their own array because Build puts them after all frames, not after
    // their own frame. Each one repeats the frame's box.
    Put(m_vFrames, {moduleCount, firstModule, x, y, width, height, rectCount});
    for (int i = 0; i < rectCount; ++i)
        Put(m_vRects, {x, y, width, height});
    return m_iFrames++;
}

int CSpriteEntryWriter::AddAnimFrame(uint16_t frame, uint16_t time, int16_t dx, int16_t dy, uint16_t flags)
{
    Put(m_vAnimFrames, {frame, time, dx, dy, flags});
    return m_iAnimFrames++;
}

int CSpriteEntryWriter::AddAnimation(uint16_t steps, uint16_t first)
{
    Put(m_vAnimations, {steps, first});
    return m_iAnimations++;
}

std::vector<uint8_t> CSpriteEntryWriter::Build() const
{
    // Only negative values mean the real number, so 0 can be forced as well. The records are
    // written in full either way.
    auto count = [](int forced, int actual) { return forced >= 0 ? forced : actual; };
    std::vector<uint8_t> out;
    Put(out, {m_uVersion, count(forcedModules, m_iModules)});
    out.insert(out.end(), m_vModules.begin(), m_vModules.end());
    Put(out, {count(forcedFrameModules, m_iFrameModules)});
    out.insert(out.end(), m_vFrameModules.begin(), m_vFrameModules.end());
    Put(out, {count(forcedFrames, m_iFrames)});
    out.insert(out.end(), m_vFrames.begin(), m_vFrames.end());
    out.insert(out.end(), m_vRects.begin(), m_vRects.end());
    Put(out, {count(forcedAnimFrames, m_iAnimFrames)});
    out.insert(out.end(), m_vAnimFrames.begin(), m_vAnimFrames.end());
    Put(out, {count(forcedAnimations, m_iAnimations)});
    out.insert(out.end(), m_vAnimations.begin(), m_vAnimations.end());
    // Pages follow one another without a length in between.
    Put(out, {count(forcedPages, static_cast<int>(m_vPages.size()))});
    for (const auto& page : m_vPages)
        out.insert(out.end(), page.begin(), page.end());
    return out;
}

// Seven 16-bit zeros: the version and six counts. Build on a fresh writer has the same length but
// writes version 1.
std::vector<uint8_t> CSpriteEntryWriter::Empty()
{
    return std::vector<uint8_t>(14, 0);
}

} // namespace spritewriter
