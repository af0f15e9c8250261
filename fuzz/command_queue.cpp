// Random logic commands (5000 to 5051, random P and Q, players 0 to 9,
// payloads of 0 to 255 bytes) and GUI input sent through the real lockstep
// queue into a running game, delivered into the logic ring at their tick
// and executed there: no crash, no leak (every payload freed), never more
// than 100 ids selected, and the same input run twice ends in the same
// world, byte for byte, the same wheel, as many effects and the same
// selection.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../tests/baselib/Net/LockstepDriver.h"
#include "baselib/Evn_Logic.h"
#include "logic/Effects.h"
#include "logic/FutureEvents.h"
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

// The logic of every run: its wheel and pool are large tables, fresh
// mappings under the sanitizers when made per run, so one logic is made
// once and each run starts it as a new one is: the wheel and the pool by
// their own Init, every field as its constructor leaves it. A run that
// left anything behind would end the second run of its input in another
// hash.
CLogic& NewRunLogic()
{
    static CLogic* s_pLogic = new CLogic();
    CLogic& logic = *s_pLogic;
    static_cast<CFutureEvents*>(logic.FutureEvents())->Init();
    static_cast<CEffects*>(logic.Effects())->Init();
    static_cast<SLogicTickState&>(logic) = SLogicTickState{};
    return logic;
}

template <class T>
void AppendBytes(std::vector<uint8_t>& out, const T* data, size_t count)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + count * sizeof(T));
}

// The layers the world's state hash takes, as they lie (the tile ids in
// place of their owners: the same ids have the same owners), compared
// instead of hashed: hashing them twice per input cost more than the run.
void AppendWorld(std::vector<uint8_t>& out)
{
    const size_t n = g_cWorld.m_pLandscape->Count();
    AppendBytes(out, g_cWorld.m_pLandscape->Data(), n);
    AppendBytes(out, g_cWorld.m_pPileIds->Data(), n);
    AppendBytes(out, g_cWorld.m_pMapObjectIds->Data(), n);
    AppendBytes(out, g_cWorld.m_pFlags->Data(), n);
    AppendBytes(out, g_cWorld.m_pResources->Data(), n);
    AppendBytes(out, g_cWorld.m_pWalkWear->Data(), n);
    AppendBytes(out, g_cWorld.m_pTileIds->Data(), n);
}

uint32_t Word(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// Records of eleven bytes: operation, choice, player, P, Q. Operation 0
// sends command 5000 + choice % 52 (the next byte is the payload length,
// taken from what follows), 1 writes GUI input 401 + choice % 91 into the
// ring, 2 and 3 run choice % 8 ticks, 4 empties the selection. What the
// run ends in goes to `end`.
void RunOnce(const uint8_t* data, size_t size, std::vector<uint8_t>& end)
{
    LogicFuzzWorld();
    auto* objects = new CMapObjectMgr();
    CPlayerManager::m_iNumberOfPlayer = 3;
    CPlayerManager::m_iLocalPlayer = 1;
    for (int p = 1; p <= 3; ++p)
        CPlayerManager::m_cPlayerInfos[p].m_bInGame = 1;
    CLogicFuzzGame game;
    // The ring's 1024 entries, made and destroyed per run, cost a tenth of
    // a run: one ring starts over for each, as a new one would.
    static CLogicRingBuffer* s_pRing = new CLogicRingBuffer();
    CLogicRingBuffer& ring = *s_pRing;
    ring.Reset();
    game.m_pLogicRingBuffer = &ring;
    g_pGame = &game;
    g_pLogic = &NewRunLogic();
    g_cInputProcessor.Reset();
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
        end.clear();
        AppendWorld(end);
        // The pool by its count: its hash walks all 4224 square heads.
        const uint64_t wheel = static_cast<CFutureEvents*>(g_pLogic->FutureEvents())->StateHash();
        AppendBytes(end, &wheel, 1);
        const int32_t counts[] = {g_pLogic->FutureEvents()->FreeRecords(), g_pLogic->Effects()->FreeRecords(),
                                  static_cast<int32_t>(g_cInputProcessor.GetState())};
        AppendBytes(end, counts, 3);
        AppendBytes(end, CInputProcessor::m_vSelection.data(), CInputProcessor::m_vSelection.size());
    }
    g_cInputProcessor.Reset();
    // What deleting the logic would empty.
    CLogic::EmptyManagers();
    g_pLogic = nullptr;
    g_pGame = nullptr;
    ring.DropAll();
    delete objects;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input processor reports a failed command with a line of its own.
    SilenceStdout();
    // Kept between inputs only for their room; each run fills its own.
    static std::vector<uint8_t> s_first, s_second;
    RunOnce(data, size, s_first);
    RunOnce(data, size, s_second);
    if (s_first != s_second)
        std::abort();
    return 0;
}
