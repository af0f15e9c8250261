#pragma once
// The logic tick: one call of LogicUpdate per tick runs, in a fixed order,
// the input processor (GUI input and commands waiting in the ring),
// the map objects, the refresh of the open dialog and side bar (every 16th
// tick, phase 14, or on the tick after a request), on phase 15 the sectors'
// transport matching, specialist and worker recruitment, one step of the
// world sweep, the future events, the effects and the music choice. CLogic owns
// the future-event wheel and the effect pool; g_pLogic reaches it.
#include <cstdint>

#include "baselib/QWObject.h"

class CGameType;
class CInfoExchange;
class IEffects;
class IFutureEvents;

// The tick's plain state, as a new logic has it: one home for its values,
// so that a logic can be put back to them without being made anew.
struct SLogicTickState {
    using DialogFill = void (*)(CInfoExchange* record, bool refresh, bool local);
    using SideBarFill = void (*)(CInfoExchange* record, bool refresh, int parameter);

    DialogFill m_pfnDialogFill = nullptr;
    CInfoExchange* m_pDialogRecord = nullptr;
    uint8_t m_bLocalView = 0;
    SideBarFill m_pfnSideBarFill = nullptr;
    CInfoExchange* m_pSideBarRecord = nullptr;
    int32_t m_iSideBarParam = 0;
    uint8_t m_bExtraInfo = 0;
    int32_t m_iSweepX = 0;
    int32_t m_iSweepY = 0;
    int32_t m_bFightSeen = 0;
    int32_t m_iMusicStyle = 0;
    uint8_t m_bRefreshPending = 0;
};

class CLogic : public CQWObject, public SLogicTickState {
public:

    static constexpr uint32_t kStyleHoldMs = 30000;
    static constexpr int kSweepStride = 13;
    static constexpr int kSweepDivisor = 2000;

    CLogic();
    // Empties the managers of the game and releases the wheel and the pool.
    ~CLogic() override;
    // What the end of a game empties: the managers of its entities, sectors
    // and statistics.
    static void EmptyManagers();
    CLogic(const CLogic&) = delete;
    CLogic& operator=(const CLogic&) = delete;

    void LogicUpdate();
    // One step of the world sweep: walk-count decay, fish drift, decay of decorations.
    void ChangeWorldPosition();
    void HandleSoundtracks();
    // A new game's scripted start resources, one call per player slot.
    void PostLoadMap(CGameType& type);

    IFutureEvents* FutureEvents() const { return m_pFutureEvents; }
    IEffects* Effects() const { return m_pEffects; }

    IFutureEvents* m_pFutureEvents = nullptr;
    IEffects* m_pEffects = nullptr;
    uint32_t m_iLastStyleChange = 0;

    // Another program's music library is in charge of the music; never on
    // this platform.
    static bool s_bExternalMusicPlayer;

private:
    void Refresh();
};

extern CLogic* g_pLogic;
