#pragma once
// The frame of the states that show only the world picture behind a menu:
// the gfx engine renders and shows a frame when more than 30 ms have passed
// since the last one. Each state keeps its own pacer, started at its first
// frame.
#include <cstdint>

class CGfxFramePacer {
public:
    static constexpr uint32_t kFrameTime = 30;

    // Renders and shows a frame when one is due; true when it did.
    bool Perform();

private:
    uint32_t m_uLastFrame = 0;
    bool m_bStarted = false;
};
