#pragma once
// The base of every application state: the game-state handler performs the
// current state once per frame and passes it the events of the state event
// handle. States are made by their class's DynamicCreateFunc, which is what
// the state queue stores, and deleted by the handler only.
#include <cstdint>

class CEvn_Event;

class CGameState {
public:
    CGameState() = default;
    virtual ~CGameState() = default;
    CGameState(const CGameState&) = delete;
    CGameState& operator=(const CGameState&) = delete;

    // One frame; non-zero keeps the application running. The base ends it.
    virtual int Perform() { return 0; }
    // Non-zero when the state consumed the event.
    virtual int OnEvent(CEvn_Event& event) { return 0; }
    virtual void InterruptBegin() {}
    virtual void InterruptEnd() {}

    // A bare state; the parameter is ignored.
    static CGameState* DynamicCreateFunc(void* param);

    // The race whose music plays or is resumed after an interruption (-1:
    // none), and its music style.
    static int s_iRace;
    static int s_iStyle;
};

// The parameter of a state factory as the traces print it.
inline int StateParam(void* param)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(param));
}

// A small integer as a state factory's parameter.
inline void* StateParamOf(int value)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}
