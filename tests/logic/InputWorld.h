#pragma once
// The input processor on the command world: a driver standing in for the
// in-game state (delivered commands go into the logic ring, GUI notices and
// view requests are recorded), and the fixture that enters the machine's
// states and writes the ring.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../baselib/Net/LockstepDriver.h"
#include "CommandWorld.h"
#include "LogicTestSupport.h"
#include "baselib/EventTypes.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "main/LogicRingBuffer.h"
#include "main/States/IStateGame.h"

// The in-game state's part: delivered commands go into the ring, GUI
// notices are recorded.
class CRingDriver : public CLockstepDriver {
public:
    bool OnEvent(CEvn_Event& event) override
    {
        if (delivering && m_pRing) {
            auto& c = static_cast<CEvn_Logic&>(event);
            m_pRing->Write(c);
            return true;
        }
        if (event.m_uiType == EventType::kSetViewPos) {
            m_vViews.push_back({event.m_uiWParam, event.m_uiLParam});
            return true;
        }
        if (event.m_uiType == EventType::kSetBuildingViewPos) {
            m_vBuildingViews.push_back({event.m_uiWParam, event.m_uiLParam});
            return true;
        }
        if (event.m_uiType >= 600 && event.m_uiType < 700) {
            m_vGui.push_back({event.m_uiType, event.m_uiLParam});
            m_vGuiP.push_back(event.m_uiWParam);
            return true;
        }
        return CLockstepDriver::OnEvent(event);
    }
    CLogicRingBuffer* m_pRing = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> m_vGui;
    std::vector<std::pair<uint32_t, uint32_t>> m_vViews;  // (y, x)
    std::vector<std::pair<uint32_t, uint32_t>> m_vBuildingViews;
    std::vector<uint32_t> m_vGuiP;
    // The GUI notice ids in order.
    std::vector<uint32_t> GuiIds() const
    {
        std::vector<uint32_t> out;
        for (const auto& g : m_vGui)
            out.push_back(g.first);
        return out;
    }
};

class InputProcessorTest : public CommandWorld {
protected:
    void SetUp() override
    {
        CommandWorld::SetUp();
        m_cGame.m_pLogicRingBuffer = &m_cRing;
        g_pGame = &m_cGame;
        m_cDriver.m_pRing = &m_cRing;
        g_cInputProcessor.Reset();
        g_cInputProcessor.m_iInternalErrors = 0;
    }
    void TearDown() override
    {
        CInputProcessor::m_vSelection.clear();
        g_cInputProcessor.Reset();
        g_pGame = nullptr;
        // A selection fills the side bar's records: later tests of the
        // process find them unfilled, as the process started.
        for (int h = 1; h <= InfoRecords::kCount; ++h)
            InfoRecords::ByHandle(h)->m_iInfoKind = 0;
        CommandWorld::TearDown();
    }
    static CInputProcessor& IP() { return g_cInputProcessor; }
    static int State() { return g_cInputProcessor.GetState(); }
    static void Gui(uint32_t id, uint32_t p = 0, uint32_t q = 0)
    {
        CEvn_Logic m(id, p, q, 1);
        g_cInputProcessor.Dispatch(m);
    }
    // From state 0 into one of the seven states by ids whose handlers
    // change nothing with an empty selection.
    // The working-area state is entered with the smith selected; the
    // selection is emptied again (without its flags) on arrival.
    void Enter(int state)
    {
        g_cInputProcessor.Reset();
        const std::vector<uint32_t> path[] = {{}, {490}, {490, 405}, {439}, {490, 411}, {490, 479}, {490, 416}};
        const int states[] = {0, 1, 3, 4, 7, 8, 9};
        const std::vector<uint16_t> kept = CInputProcessor::m_vSelection;
        if (state == 3)
            CInputProcessor::m_vSelection = {static_cast<uint16_t>(Smith())};
        for (int i = 0; i < 7; ++i)
            if (states[i] == state)
                for (uint32_t id : path[i])
                    Gui(id);
        CInputProcessor::m_vSelection = kept;
        ASSERT_EQ(State(), state);
    }
    void Write(uint32_t id, uint32_t p = 0, uint32_t q = 0)
    {
        CEvn_Logic m(id, p, q, 1);
        m_cRing.Write(m);
    }

    CLogicRingBuffer m_cRing;
    CCentreGame m_cGame;
    CRingDriver m_cDriver;
};
