#pragma once
// The menu screens between games. The mode (low 16 bits of the parameter)
// chooses the first screen: 0 the first-run language menu or the splash,
// 1 the main menu, 2 and 5 no menu change, 3 the Roman campaign, 4 the 3x3
// campaigns, 8 the briefing (parameter bits 16 to 23 the mission, 24 to 31
// the campaign race; none keeps the briefing set before).
//
// Starting missions (events 117 and 120) and loading saves belong to the
// game itself and are not handled here yet.
#include <cstdint>

#include "main/States/GameState.h"

class CStateMainMenu : public CGameState {
public:
    explicit CStateMainMenu(void* param);
    ~CStateMainMenu() override;

    int Perform() override { return 1; }
    int OnEvent(CEvn_Event& event) override;

    int GetMode() const { return m_iMode; }

    // The briefing texts of g_cBriefingSettings from its race and mission.
    static void InitBriefingTexts();
    static void InitBriefing();

    static CGameState* DynamicCreateFunc(void* param);

private:
    void SetUpBriefing(unsigned int high);

    int m_iMode;
    uint8_t m_ucFlag = 0;
};

// The main menu state while it exists.
extern CStateMainMenu* g_pMenuMain;
