/*
 * Runs one logic step in a fixed order (virtual tick, delivery, cycle, logic, sending) and puts
 * single events into the logic's ring.
 */
#include "main/LockstepStep.h"

#include "baselib/DbgReport.h"
#include "baselib/Evn_Logic.h"
#include "baselib/Net/GameHost.h"
#include "baselib/Net/INetworkEngine.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/LogicRingBuffer.h"

bool RunLockstepStep(INetworkEngine& net, CGameData& data)
{
    CGameHost* host = net.GetGameHost();
    if (!host)
        return false;
    data.m_uVirtualTick = static_cast<uint32_t>(host->GetVirtualTick());
    net.DeliverNetMessages();
    if (!host->StartNewCycle(false))
        return false;
    // The call above decides whether the step runs at all. This second result only sets the flag,
    // which holds during Run and AllSend and is 0 again on return.
    net.m_ucStepFlag = host->StartNewCycle(true) ? 1 : 0;
    data.m_uLogicTick = static_cast<uint32_t>(host->GetValidTick());
    CGameRun::Run();
    host->AllSend();
    net.m_ucStepFlag = 0;
    return true;
}

int HandOverToLogic(CLogicRingBuffer* ring, CEvn_Event& event, bool command, int localPlayer)
{
    CEvn_Logic plain(event.m_uiType, event.m_uiWParam, event.m_uiLParam, static_cast<uint8_t>(localPlayer));
    plain.m_uiTick = event.m_uiTick;
    CEvn_Logic* record = dynamic_cast<CEvn_Logic*>(&event);
    CEvn_Logic& logic = record ? *record : plain;
    if (ring && ring->Write(logic))
        return 1;
    // Write has already released the payload when the ring was full, so only a missing ring leaves
    // it to be released here.
    if (!ring)
        logic.ReleasePayload();
    QWSupportDbgReport(DBG_ERROR, __FILE__, __LINE__,
                       command ? "Internal error (L2)- aborting!\n"
                                 "Interner Fehler (L2) aufgetreten! Programm wird abgebrochen!"
                               : "Internal error (L1)- aborting!\n"
                                 "Interner Fehler (L1) aufgetreten! Programm wird abgebrochen!");
    return 1;
}
