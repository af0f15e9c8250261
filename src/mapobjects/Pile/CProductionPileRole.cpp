/*
 * Keeps a pile on offer from its Init on, reports goods put on it to the statistics and regularly
 * asks its sector for space. Init books the first logic update and each LogicUpdate books the
 * next, so the cycle keeps itself going.
 */
#include "mapobjects/Pile/CProductionPileRole.h"

#include "baselib/ClassRegistry.h"
#include "mapobjects/Pile/CPile.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/Statistic.h"

uint32_t CProductionPileRole::m_iClassID = 0xFFFFFFFFu;

namespace {
CPersistentClassInstaller s_cInstall("CProductionPileRole", &CProductionPileRole::New, &CProductionPileRole::m_iClassID);
}

CProductionPileRole::CProductionPileRole(IJ6Chunk& chunk) : IPileRole(chunk)
{
    LoadKind(chunk);
}

CPersistence* CProductionPileRole::New(IJ6Chunk& chunk)
{
    return new CProductionPileRole(chunk);
}

void CProductionPileRole::Store(IJ6Chunk& chunk)
{
    IPileRole::Store(chunk);
    StoreKind(chunk);
}

void CProductionPileRole::Init(CPile* pile)
{
    IPileRole::Init(pile);
    pile->m_uRoleId = PRODUCTION;
    // Marked as offerable before the call that offers it; sector 0 stands for the tile's own
    // sector.
    pile->m_uOfferable = 1;
    pile->Offer(0, 0);
    BookUpdate(pile);
}

void CProductionPileRole::Increase(CPile* pile, int n)
{
    IPileRole::Increase(pile, n);
    if (n > 0)
        g_cStatistic.AddProducedGoods(pile->TileOwner(), pile->GetGoodType(), n);
}

void CProductionPileRole::LogicUpdate(CPile* pile)
{
    // Reserved goods do not count: with 5 goods and 4 leaving, 1 is free and nothing is requested.
    if (pile->FreeGoods() >= 2)
        if (CEcoSector* s = g_cESMgr.GetEcoSector(pile->TileSector()))
            s->RequestSpace(pile->m_uId);
    BookUpdate(pile);
}

void CProductionPileRole::ReassessDistance(CPile*, int& distance)
{
    // Whole-number halving: a pile 21 away counts as 10 and beats an uncorrected one at 11.
    distance /= 2;
}
