#pragma once
// A gfx manager that answers only the job lists' two questions, the first
// job of a people-unit type and the frame count of a job, through the
// functions a test or fuzz target hands it; the sprite files stay unread.
#include "main/IGfxManager.h"

namespace jobwriter {

class CJobListGfx final : public IGfxManager {
public:
    using FirstJob = int (*)(unsigned int race, unsigned int type);
    using FrameCount = int (*)(unsigned int race, unsigned int job, unsigned int direction);

    CJobListGfx(FirstJob firstJob, FrameCount frameCount) : m_pFirstJob(firstJob), m_pFrameCount(frameCount) {}

    int OpenGFXFiles() override { return 1; }
    int EnableGfxFile(unsigned int, int, bool, unsigned int) override { return 1; }
    void DisableGfxFile(int) override {}
    bool IsGfxFileEnabled(int) const override { return false; }
    void LoadPersistentSprites() override {}
    void NextFrame() override {}
    void UnloadUnusedSprites(int) override {}
    void UnloadAllSprites() override {}
    int GetHomlingFirstJob(unsigned int race, unsigned int type) override { return m_pFirstJob(race, type); }
    int GetHomlingJobFrameCount(unsigned int race, unsigned int job, unsigned int direction) override
    {
        return m_pFrameCount(race, job, direction);
    }

private:
    FirstJob m_pFirstJob;
    FrameCount m_pFrameCount;
};

} // namespace jobwriter
