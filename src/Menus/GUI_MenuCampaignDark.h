#pragma once
// GUI_MenuCampaignDark: the twelve missions of the Zovi Vurud in a column
// the finger drags (the movie's script moves it and keeps the root's
// "_bIsDragState"); let go, it glides a quarter of the way a frame onto the
// nearest row, and two arrows tell whether rows lie above or below.
#include "Menus/GUI_Base.h"

class GUI_MenuCampaignDark : public GUI_Base {
public:
    static constexpr int kRowTwips = 1020;
    static constexpr int kLastRowY = -7140;  // the twelfth row at the bottom

    static GUI_MenuCampaignDark* GetInstance();

    void Show() override;
    using GUI_Base::Update;
    void Update() override;
    void OnFSCommand(const char* command, const char* args) override;

    // One glide step of a list at rest at y twips.
    static float GlideStep(float y);

private:
    GUI_MenuCampaignDark();
};
