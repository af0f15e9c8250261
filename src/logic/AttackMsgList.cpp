/*
 * Turns a reported hit into a text warning unless an active filter already covers its place; a
 * warning that is sent occupies a filter until it expires. InstallAttackMessages routes
 * CMagicSpell's hook into the one global list.
 */
#include "logic/AttackMsgList.h"

#include "logic/MagicSpell.h"
#include "main/GameData.h"
#include "main/PlayerManager.h"
#include "main/TextMsgHandler.h"
#include "world/Grid.h"

CAttackMsgList g_cAttackMsgList;

int CAttackMsgFilter::Activate(int tick, int x, int y)
{
    if (m_bActive)
        return 0;
    m_iX = x;
    m_iY = y;
    // Taken at tick 100, the filter expires at 700: it still suppresses at 700 and is freed by a
    // report from 701 on.
    m_iExpiry = tick + kLifetime;
    m_bActive = true;
    return 1;
}

bool CAttackMsgFilter::IsInRadius(int x, int y) const
{
    // In 64 bits: the positions come from anywhere a hit is reported.
    const int64_t dx = static_cast<int64_t>(x) - m_iX, dy = static_cast<int64_t>(y) - m_iY;
    // Past this box test both offsets lie within 26, so the narrowing casts below lose nothing.
    if (dx < -kRadius - 1 || dx > kRadius + 1 || dy < -kRadius - 1 || dy > kRadius + 1)
        return false;
    return Grid::Distance(static_cast<int>(dx), static_cast<int>(dy)) <= kRadius;
}

void CAttackMsgList::SendAttackMessage(int x, int y)
{
    const int now = g_pGameData ? static_cast<int>(g_pGameData->m_uLogicTick) : 0;
    CAttackMsgFilter* free = nullptr;
    for (CAttackMsgFilter& f : m_aFilters) {
        if (f.m_bActive && f.m_iExpiry < now)
            f.m_bActive = false;
        if (f.m_bActive && f.IsInRadius(x, y))
            return;
        if (!f.m_bActive && !free)
            free = &f;
    }
    // With every filter held by a fresh warning elsewhere, the report is dropped.
    if (!free)
        return;
    free->Activate(now, x, y);
    CTextMsgHandler::AddWarningMsg(kTextAttack, CPlayerManager::m_iLocalPlayer, x, y);
}

void CAttackMsgList::Clear()
{
    for (CAttackMsgFilter& f : m_aFilters)
        f.m_bActive = false;
}

void InstallAttackMessages()
{
    CMagicSpell::s_pSendAttackMessage = [](int x, int y) { g_cAttackMsgList.SendAttackMessage(x, y); };
}
