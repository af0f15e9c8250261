// The input processor fed records of GUI input (401 to 491) and logic
// commands (5000 to 5051, with payloads of 0 to 255 bytes) through the
// logic ring, drained tick by tick, with the selection filled or emptied
// between: no crash, no leak (every payload freed), the machine always in
// one of its seven states and never more than 100 ids selected.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "baselib/Evn_Logic.h"
#include "logic/InputProcessor.h"
#include "logic/Logic.h"
#include "logic_fuzz_world.h"
#include "main/LogicRingBuffer.h"
#include "main/PlayerManager.h"
#include "main/States/IStateGame.h"
#include "mapobjects/MapObjectMgr.h"
#include "support/SilenceStdout.h"
#include "world/WorldManager.h"

namespace {

uint32_t Word(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

bool ValidState(int s)
{
    return s == 0 || s == 1 || s == 3 || s == 4 || s == 7 || s == 8 || s == 9;
}

} // namespace

// Records of ten bytes: operation, choice, P, Q. Operation 0 writes GUI
// input 401 + choice % 91, 1 a command 5000 + choice % 52 (the next byte
// is the payload length, taken from what follows), 2 drains the ring, 3
// empties the selection, 4 selects ids P & 0xFFFF onwards, choice % 120 of them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An event the machine has no transition for prints a line.
    static const bool s_quiet = [] {
        SilenceStdout();
        return true;
    }();
    (void)s_quiet;
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = 64;
    g_cWorld.Construct();
    auto* objects = new CMapObjectMgr();
    CPlayerManager::m_iNumberOfPlayer = 2;
    CPlayerManager::m_iLocalPlayer = 1;
    CPlayerManager::m_cPlayerInfos[1].m_bInGame = 1;
    CLogicFuzzGame game;
    CLogicRingBuffer ring;
    game.m_pLogicRingBuffer = &ring;
    g_pGame = &game;
    // One logic for the process: its event and effect pools are large and
    // the machine touches only the panel fields, set back here as a new
    // logic has them.
    static CLogic* s_pLogic = new CLogic();
    s_pLogic->m_pfnDialogFill = nullptr;
    s_pLogic->m_pDialogRecord = nullptr;
    s_pLogic->m_bLocalView = 0;
    s_pLogic->m_pfnSideBarFill = nullptr;
    s_pLogic->m_pSideBarRecord = nullptr;
    s_pLogic->m_iSideBarParam = 0;
    s_pLogic->m_bExtraInfo = 0;
    g_pLogic = s_pLogic;
    g_cInputProcessor.Reset();
    size_t at = 0;
    while (at + 10 <= size) {
        const uint8_t op = data[at] % 5;
        const uint8_t choice = data[at + 1];
        const uint32_t p = Word(data + at + 2);
        const uint32_t q = Word(data + at + 6);
        at += 10;
        switch (op) {
        case 0: {
            CEvn_Logic m(401 + choice % 91, p, q, 1);
            ring.Write(m);
            break;
        }
        case 1: {
            uint16_t length = 0;
            uint8_t* payload = TakeFuzzPayload(data, size, at, length);
            CEvn_Logic m(5000 + choice % 52, p, q, static_cast<uint8_t>(1 + choice % 3), payload, length);
            ring.Write(m);
            break;
        }
        case 2:
            g_cInputProcessor.Process();
            break;
        case 3:
            CInputProcessor::DeSelectAll();
            break;
        default:
            CInputProcessor::m_vSelection.clear();
            for (int i = 0; i < choice % 120 && i < CInputProcessor::kMaxSelection; ++i)
                CInputProcessor::m_vSelection.push_back(static_cast<uint16_t>((p & 0xFFFF) + i));
            break;
        }
        if (!ValidState(g_cInputProcessor.GetState()) || CInputProcessor::m_vSelection.size() > 100)
            std::abort();
    }
    g_cInputProcessor.Process();
    g_cInputProcessor.Reset();
    g_pLogic = nullptr;
    g_pGame = nullptr;
    ring.DropAll();
    delete objects;
    g_cWorld.Destruct();
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
    return 0;
}
