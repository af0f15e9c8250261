#pragma once
// GUI_IGMObjective: the mission's objectives (its briefing text) and the
// play time, counted from the logic tick while the page is on top.
#include <string>

#include "Menus/GUI_Base.h"

class GUI_IGMObjective : public GUI_Base {
public:
    static GUI_IGMObjective* GetInstance();

    void Show() override;
    void Update() override;
    // "hh:mm:ss" of a logic tick (50 ms each); the hours are not wrapped.
    static std::string PlayTime(uint32_t tick);

private:
    GUI_IGMObjective();
};
