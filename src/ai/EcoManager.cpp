/*
 * Ties an economy AI to one eco-sector and answers its queries about goods, workers, residences,
 * race and time. The sector is kept as an id and looked up again on each use, so once it is gone
 * the sector queries answer 0 and the reserve setters do nothing. Player and map size are read
 * once, in the constructor. Constructor and destructor share a counter, and the last manager to go
 * destroys the building-info singleton.
 */
#include "ai/EcoManager.h"

#include <algorithm>

#include "ai/EcoSpecialBuildingInfos.h"
#include "baselib/ConfigManagerPtr.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/Statistic.h"
#include "main/GameData.h"
#include "main/PlayerManager.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

int32_t CEcoManager::m_iRefCounter = 0;

CEcoManager::CEcoManager(int ecoSector, IAISectorAI* sectorAI, IAIEventQueue* queue)
    : m_iEcoSectorId(ecoSector), m_pSectorAI(sectorAI), m_pEventQueue(queue)
{
    if (++m_iRefCounter != 0)
        CAIEcoSpecialBuildingInfos::TheObject();
    // A sector already gone leaves the manager without a player: every
    // order it could send is then refused by the queue.
    if (const CEcoSector* sector = Sector())
        m_iPlayer = sector->m_uPlayer;
    // Whole squares of 16 elements: a width of 1000 gives 62, and the remaining 8 elements belong
    // to no square. The cap of 64 keeps square coordinates inside the 64 by 64 candidate bits of a
    // search.
    m_uSquaresX = static_cast<uint8_t>(std::min(g_cWorld.Width() / 16, 64u));
    m_uSquaresY = static_cast<uint8_t>(std::min(g_cWorld.Height() / 16, 64u));
}

CEcoManager::~CEcoManager()
{
    for (int type = 0; type < kTypes; ++type)
        Discard(static_cast<BUILDING_TYPES>(type));
    if (--m_iRefCounter == 0)
        CAIEcoSpecialBuildingInfos::DestroyTheObject();
}

CEcoSector* CEcoManager::Sector() const
{
    return g_cESMgr.GetEcoSector(m_iEcoSectorId);
}

int CEcoManager::GetRace()
{
    if (m_iPlayer < 0 || m_iPlayer >= CPlayerManager::kSlots)
        return 0;
    return CPlayerManager::m_cPlayerInfos[m_iPlayer].m_iRace;
}

int CEcoManager::GetGoodAmount(PILE_TYPES good)
{
    const CEcoSector* s = Sector();
    return s && good >= 0 && good < CEcoSector::kGoods ? s->NrOfGoods(good) : 0;
}

int CEcoManager::WorkerDeltaAmount(int homlingType)
{
    const CEcoSector* s = Sector();
    return s ? s->WorkerDeltaAmount(homlingType) : 0;
}

int CEcoManager::GetHomlingAmount(HOMLING_TYPES type)
{
    const CEcoSector* s = Sector();
    return s && type >= 0 && type < CEcoSector::kHomlingTypes ? s->NrOfHomling(type) : 0;
}

int CEcoManager::GetResidenceNeed()
{
    return g_cStatistic.GetResidenceNeed(m_iPlayer);
}

int CEcoManager::GetResidenceSpace()
{
    return g_cStatistic.GetResidenceSpace(m_iPlayer);
}

// Counts logic ticks, not milliseconds, despite the name; 0 while there is no game data.
int CEcoManager::timeGetTime()
{
    return g_pGameData ? static_cast<int>(g_pGameData->m_uLogicTick) : 0;
}

int CEcoManager::GetLastSpiralIndex(int ring)
{
    return CSpiralOffsets::Last(std::clamp(ring, 0, static_cast<int>(CSpiralOffsets::kMaxRing)));
}

// The signed offsets come back through dx and dy. The return value is dx as an unsigned byte, so a
// dx of -1 returns 255. An index out of range takes the nearest record.
int CEcoManager::GetSpiralDeltaOffset(int index, int& dx, int& dy)
{
    const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(
        std::clamp(index, 0, static_cast<int>(CSpiralOffsets::kRecordCount) - 1))];
    dx = o.dx;
    dy = o.dy;
    return static_cast<uint8_t>(o.dx);
}

int CEcoManager::GetMinimumCarrier()
{
    const CEcoSector* s = Sector();
    return s ? s->m_uCarrierReserve : 0;
}

void CEcoManager::SetMinimumCarrier(int count)
{
    // The sector takes a change, not a total: with a reserve of 5, a count of 8 passes 3.
    if (CEcoSector* s = Sector())
        s->ChangeMinMaxValues(1, count - s->m_uCarrierReserve);
}

int CEcoManager::GetMinimumCarrierForRecruitment()
{
    const CEcoSector* s = Sector();
    return s ? static_cast<uint8_t>(s->m_iExtraCarrierReserve) : 0;
}

void CEcoManager::SetMinimumCarrierForRecruitment(int count)
{
    if (CEcoSector* s = Sector())
        s->SetExtraMinCarrierForRecruitment(count);
}

CConfigManager* CEcoManager::GetConfigManager()
{
    return CConfigManagerPtr::GetInstance();
}

// Null for type 0, for a type out of range and for one that has no tree.
const CEcoManagerTree* CEcoManager::Tree(BUILDING_TYPES type) const
{
    return ValidType(type) ? m_apTrees[type] : nullptr;
}
