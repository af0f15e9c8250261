#pragma once
// GUI_MenuStatistic: every player of the ended game side by side, in a
// military and an economy view, from the end-of-game record: the title
// (won, lost, interrupted), each player's race and result, six figures a
// row. "next" leaves for the front end, the first completion of the Dark
// campaign showing its outro once before.
#include "Menus/GUI_Base.h"

class GUI_MenuStatistic : public GUI_Base {
public:
    enum EMode { kMilitary = 0, kEconomy = 1 };
    static constexpr int kRows = 8;

    static GUI_MenuStatistic* GetInstance();

    void Show() override;
    void OnFSCommand(const char* command, const char* args) override;
    void UpdateStatistic();
    int GetDisplayMode() const { return m_iDisplayMode; }
    // The button's text: OK after the last mission of a campaign, else next.
    static bool IsLastMission(int campaignType, int stage);

private:
    GUI_MenuStatistic();

    int m_iDisplayMode = kMilitary;
};
