#pragma once
// GUI_MenuOptionsSound: the music and effect volumes on two knobs that run
// 0 to 170 pixels for 0 to 100. While a knob moves a sample sounds at most
// once a second at the new level and once more on letting go; after a music
// sample (in a game only) the effects return to their own volume half a
// second to a second later. Timed by the program's clock; saved on close.
#include <cstdint>

#include "Menus/GUI_Base.h"

class GUI_MenuOptionsSound : public GUI_Base {
public:
    static constexpr int kTrackPixels = 170;
    static constexpr uint32_t kPreviewEvery = 1000;
    static constexpr uint32_t kRestoreAfter = 500;
    enum EPreview { kNone = 0, kMusic = 1, kEffects = 2 };

    static GUI_MenuOptionsSound* GetInstance();

    void Show() override;
    void Hide() override;
    void OnEvent(VazeziRU::Event& event) override;
    using GUI_Base::Update;
    void Update(int elapsed) override;
    void SetSliderValue(swfrt::character* knob, int volume);
    int GetPreviewMode() const { return m_iPreviewMode; }

private:
    GUI_MenuOptionsSound();

    uint32_t m_uLastPreview = 0;
    int m_iPreviewMode = kNone;
    bool m_bReleased = false;
};
