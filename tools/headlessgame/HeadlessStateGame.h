#pragma once
// The in-game state's part that the logic needs, for a game without one:
// g_pGame with the ring the logic takes its commands from, and the receiver
// of the event engine that hands GUI input and the lockstep queue's
// delivered commands over to that ring, as the in-game state does. It runs
// without pauses and without a view.
#include "baselib/IEvn_Handle.h"
#include "main/States/IStateGame.h"

class CHeadlessStateGame final : public IStateGame {
public:
    // Becomes g_pGame while it lives.
    CHeadlessStateGame();
    ~CHeadlessStateGame() override;

    // What the event engine is to offer its events to.
    IEvn_Handle* Receiver() { return &m_cReceiver; }
    // Non-zero for GUI input and logic commands, which go to the ring.
    int OnEvent(CEvn_Event& event) override;

    int GetPauseCounter() const override { return 0; }
    void Pause(bool) override {}
    void ReadyToGo() override {}
    void VerifyWorldOffset() override {}
    float GetZoomFactor() const override { return 100.0f; }

private:
    class CReceiver final : public IEvn_Handle {
    public:
        explicit CReceiver(CHeadlessStateGame& state) : m_rState(state) {}
        bool OnEvent(CEvn_Event& event) override { return m_rState.OnEvent(event) != 0; }

    private:
        CHeadlessStateGame& m_rState;
    };
    CReceiver m_cReceiver{*this};
};
