/*
 * Puts itself in front of the global net input processor for as long as it lives, recording each
 * command before passing it on. Since the destructor restores the pointer found at construction,
 * nested logs must be destroyed in reverse order.
 */
#include "headlessgame/CommandLog.h"

#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "main/GameData.h"
#include "mapobjects/building/BuildingMgr.h"

CCommandLog::CCommandLog() : m_pNext(g_pNetInputProcessor)
{
    g_pNetInputProcessor = this;
}

CCommandLog::~CCommandLog()
{
    g_pNetInputProcessor = m_pNext;
}

void CCommandLog::Process(CEvn_Logic& command)
{
    SLoggedCommand c{g_pGameData ? g_pGameData->m_uLogicTick : 0u, command.m_uiType, command.m_ucPlayer,
                     command.m_uiWParam, command.m_uiLParam, false};
    // Checked before forwarding, since carrying out the command could change the answer. q packs x
    // low and y high: 0x000A0014 means x 20, y 10.
    if (c.type == EventType::kCmdBuild)
        c.placeAccepted = g_cBuildingMgr.CheckForBuild(static_cast<int>(c.q & 0xFFFF), static_cast<int>(c.q >> 16),
                                                       c.player, static_cast<int>(c.p), 0) > 0;
    m_vCommands.push_back(c);
    m_pNext->Process(command);
}

void CCommandLog::Write(FILE* to) const
{
    for (const SLoggedCommand& c : m_vCommands) {
        std::fprintf(to, "%u %u %d %u %u", c.tick, c.type, c.player, c.p, c.q);
        if (c.type == EventType::kCmdBuild)
            std::fputs(c.placeAccepted ? " ok" : " refused", to);
        std::fputc('\n', to);
    }
}
