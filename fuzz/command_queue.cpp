// Random logic commands (5000 to 5051, random P and Q, players 0 to 9,
// payloads of 0 to 255 bytes) and GUI input sent through the real lockstep
// queue into a running game, delivered into the logic ring at their tick
// and executed there: no crash, no leak (every payload freed), never more
// than 100 ids selected, and the same input run twice ends in one hash.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "../tests/baselib/Net/LockstepDriver.h"
#include "baselib/Evn_Logic.h"
#include "baselib/StateHash.h"
#include "logic/InputProcessor.h"
#include "logic/Logic.h"
#include "logic_fuzz_world.h"
#include "main/LogicRingBuffer.h"
#include "main/PlayerManager.h"
#include "main/States/IStateGame.h"
#include "mapobjects/MapObjectMgr.h"
#include "support/SilenceStdout.h"

namespace {

// The in-game state's part: what the queue delivers goes into the ring.
class CQueueToRing : public CLockstepDriver {
public:
    using CLockstepDriver::CLockstepDriver;
    bool OnEvent(CEvn_Event& event) override
    {
        if (delivering && m_pRing) {
            m_pRing->Write(static_cast<CEvn_Logic&>(event));
            return true;
        }
        return CLockstepDriver::OnEvent(event);
    }
    CLogicRingBuffer* m_pRing = nullptr;
};

uint32_t Word(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// Records of eleven bytes: operation, choice, player, P, Q. Operation 0
// sends command 5000 + choice % 52 (the next byte is the payload length,
// taken from what follows), 1 writes GUI input 401 + choice % 91 into the
// ring, 2 and 3 run choice % 8 ticks, 4 empties the selection.
uint64_t RunOnce(const uint8_t* data, size_t size)
{
    LogicFuzzWorld();
    auto* objects = new CMapObjectMgr();
    CPlayerManager::m_iNumberOfPlayer = 3;
    CPlayerManager::m_iLocalPlayer = 1;
    for (int p = 1; p <= 3; ++p)
        CPlayerManager::m_cPlayerInfos[p].m_bInGame = 1;
    CLogicFuzzGame game;
    CLogicRingBuffer ring;
    game.m_pLogicRingBuffer = &ring;
    g_pGame = &game;
    g_pLogic = new CLogic();
    g_cInputProcessor.Reset();
    uint64_t hash = 0;
    {
        CQueueToRing driver(3);
        driver.m_pRing = &ring;
        auto tick = [&] { driver.Step([](CLockstepDriver&, int) { g_cInputProcessor.Process(); }); };
        size_t at = 0;
        while (at + 11 <= size) {
            const uint8_t op = data[at] % 5;
            const uint8_t choice = data[at + 1];
            const uint8_t player = data[at + 2] % 10;
            const uint32_t p = Word(data + at + 3);
            const uint32_t q = Word(data + at + 7);
            at += 11;
            if (op == 0) {
                uint16_t length = 0;
                uint8_t* payload = TakeFuzzPayload(data, size, at, length);
                driver.SendAs(player, 5000 + choice % 52, p, q, payload, length);
            } else if (op == 1) {
                CEvn_Logic m(401 + choice % 91, p, q, 1);
                ring.Write(m);
            } else if (op == 4) {
                CInputProcessor::DeSelectAll();
            } else {
                for (int i = 0; i < choice % 8; ++i)
                    tick();
            }
            if (CInputProcessor::m_vSelection.size() > CInputProcessor::kMaxSelection)
                std::abort();
        }
        // What is still queued arrives and runs.
        for (int i = 0; i < 4; ++i)
            tick();
        CStateHash h;
        const uint64_t world = g_cWorld.StateHash();
        h.Add(&world, sizeof world);
        h.Add32(static_cast<uint32_t>(g_cInputProcessor.GetState()));
        for (uint16_t id : CInputProcessor::m_vSelection)
            h.Add32(id);
        hash = h.Value();
    }
    g_cInputProcessor.Reset();
    delete g_pLogic;
    g_pLogic = nullptr;
    g_pGame = nullptr;
    ring.DropAll();
    delete objects;
    return hash;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input processor reports a failed command with a line of its own.
    SilenceStdout();
    if (RunOnce(data, size) != RunOnce(data, size))
        std::abort();
    return 0;
}
