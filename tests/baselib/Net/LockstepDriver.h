#pragma once
// Drives the lockstep queue the way the in-game state does, one logic step
// per Step() call, and records every command the queue delivers.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "baselib/EventTypes.h"
#include "baselib/IEventEngine.h"
#include "baselib/IEvn_Handle.h"
#include "baselib/Net/GameHost.h"
#include "baselib/Net/INetworkEngine.h"
#include "baselib/Net/NetGameInfoTable.h"

struct SDelivered {
    uint32_t counter;  // tick counter of the step that delivered it
    uint32_t tick;
    uint32_t player;
    uint32_t type;
    uint32_t wparam;
    uint32_t lparam;
    std::vector<uint8_t> payload;
};

class CLockstepDriver : public IEvn_Handle {
public:
    // Logic of one step: gets the driver and the logic tick.
    using Logic = std::function<void(CLockstepDriver&, int logicTick)>;

    explicit CLockstepDriver(unsigned int players = 4, uint32_t startTick = 0)
    {
        for (int s = 1; s <= 8; ++s)
            info.SetSlot(s, 0, s <= static_cast<int>(players) ? 1 : 0);
        info.m_iLocalPlayer = 1;
        info.m_uiStartingTick = startTick;
        engine = std::make_unique<IEventEngine>();
        engine->RegisterHandle(this);
        net = std::make_unique<INetworkEngine>(false, info);
        net->Start(true, 1, players, nullptr);
        g_pNetworkEngine = net.get();
        // The in-game state's construction.
        counter = static_cast<uint32_t>(Host().GetVirtualTick());
        engine->m_pTickSource = &counter;
    }

    ~CLockstepDriver()
    {
        engine->m_pTickSource = nullptr;
        g_pNetworkEngine = nullptr;
        net.reset();
        engine->UnRegisterHandle(this);
    }

    CGameHost& Host() const { return *net->GetGameHost(); }

    // One CStateGame::Perform step; true when the logic ran.
    bool Step(const Logic& logic = nullptr)
    {
        counter = static_cast<uint32_t>(Host().GetVirtualTick());
        delivering = true;
        net->DeliverNetMessages();
        delivering = false;
        bool ran = false;
        if (Host().StartNewCycle(false) != 0) {
            net->m_ucStepFlag = static_cast<uint8_t>(Host().StartNewCycle(true));
            lastLogicTick = Host().GetValidTick();
            if (logic)
                logic(*this, lastLogicTick);
            Host().AllSend();
            net->m_ucStepFlag = 0;
            ran = true;
        }
        if (!initialized) {
            Host().GameInitialized();
            initialized = true;
        }
        return ran;
    }

    bool OnEvent(CEvn_Event& event) override
    {
        if (event.m_uiType == EventType::kGameInitialized) {
            ++gameInitializedEvents;
            return true;
        }
        if (!delivering)
            return false;
        auto& c = static_cast<CEvn_Logic&>(event);
        SDelivered d{counter, c.m_uiTick, c.m_ucPlayer, c.m_uiType, c.m_uiWParam, c.m_uiLParam, {}};
        if (c.m_pPayload)
            d.payload.assign(c.m_pPayload, c.m_pPayload + c.m_usPayloadSize);
        // The executor frees the payload when it is done with it.
        delete[] c.m_pPayload;
        delivered.push_back(std::move(d));
        return true;
    }

    // The local player's command through the engine, as the input processor sends it.
    void SendLocal(uint32_t type, uint32_t wparam = 0, uint32_t lparam = 0, uint8_t* payload = nullptr,
                   uint16_t size = 0)
    {
        net->SendNetMessage(CEvn_Logic(type, wparam, lparam, static_cast<uint8_t>(info.m_iLocalPlayer), payload, size));
    }
    void SendAs(int player, uint32_t type, uint32_t wparam = 0, uint32_t lparam = 0, uint8_t* payload = nullptr,
                uint16_t size = 0)
    {
        net->SendNetMessage(CEvn_Logic(type, wparam, lparam, static_cast<uint8_t>(player), payload, size));
    }

    CNetGameInfoTable info;
    std::unique_ptr<IEventEngine> engine;
    std::unique_ptr<INetworkEngine> net;
    uint32_t counter = 0;
    int lastLogicTick = -1;
    bool delivering = false;
    bool initialized = false;
    int gameInitializedEvents = 0;
    std::vector<SDelivered> delivered;
};
