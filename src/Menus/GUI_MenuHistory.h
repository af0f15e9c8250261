#pragma once
// GUI_MenuHistory: the scrolling story page of the Zovi Vurud campaign,
// its introduction (type 0) before the first mission list and its ending
// (type 1) after the last mission. "Next" goes on from each.
#include "Menus/GUI_BaseScrollable.h"

class GUI_MenuHistory : public GUI_BaseScrollable {
public:
    static constexpr int kIntro = 0;
    static constexpr int kOutro = 1;

    static GUI_MenuHistory* GetInstance();

    void SetType(int type) { m_iType = type; }
    int GetType() const { return m_iType; }
    void Show() override;
    void SetText(swfrt::character* textField) override;
    void OnFSCommand(const char* command, const char* args) override;

private:
    GUI_MenuHistory();

    int m_iType = kIntro;
};
