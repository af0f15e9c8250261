#pragma once
// The program's millisecond clock: SDL's timer, or a test's clock while one
// is installed, so that timing can be checked without waiting.
#include <cstdint>

namespace platform {

// Milliseconds since SDL started (SDL_GetTicks), or the installed clock's value.
uint32_t GetTicks();

// A clock that moves only when told to; it is the program's clock while it lives.
class CManualClock {
public:
    explicit CManualClock(uint32_t start = 0);
    ~CManualClock();
    CManualClock(const CManualClock&) = delete;
    CManualClock& operator=(const CManualClock&) = delete;

    void Advance(uint32_t ms) { m_uiNow += ms; }
    void Set(uint32_t now) { m_uiNow = now; }
    uint32_t Now() const { return m_uiNow; }

private:
    uint32_t m_uiNow;
    CManualClock* m_pPrevious;
};

} // namespace platform
