#pragma once
// The event engine's handle through which every event reaches the current
// application state. Event 32 (the game is initialised) is answered here
// and never reaches a state.
#include "baselib/IEvn_Handle.h"

class CGameStateEventHandle : public IEvn_Handle {
public:
    bool OnEvent(CEvn_Event& event) override;
    virtual ~CGameStateEventHandle() = default;
};

extern CGameStateEventHandle* g_pGameStateEventHandle;
