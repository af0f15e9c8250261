/*
 * Keeps the table of economic sectors and gives it ids, serials and walks. Creating a sector scans
 * upward from the free-slot hint, and deleting one lowers the hint again, so low ids are reused
 * first. The highest id in use bounds the walks of each tick, while the highest id ever used
 * bounds the clean-up. Creation and deletion also update the owning player's id list and post an
 * AI event, which carries the serial because an id can come back for a later sector.
 */
#include "logic/EcoSectorMgr.h"

#include "baselib/ChunkTypes.h"
#include "baselib/DbgReport.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/IAIMain.h"
#include "logic/IPileMgr.h"
#include "logic/PlayerGameData.h"

CEcoSectorMgr g_cESMgr;

CEcoSectorMgr::CEcoSectorMgr() = default;

CEcoSectorMgr::~CEcoSectorMgr()
{
    Clear();
}

bool CEcoSectorMgr::RegisterEcoSector(int id, CEcoSector* sector, bool isNew)
{
    if (id < 1 || id >= kSlots || !sector)
        return false;
    CEcoSector*& slot = m_apSectors[id];
    // The same sector may register again in its own slot; only a different one is refused.
    if (slot && slot != sector)
        return false;
    slot = sector;
    if (isNew)
        sector->m_iSerial = m_iNextSerial++;
    if (id > m_iHighestId)
        m_iHighestId = id;
    if (id > m_iHighestIdEver)
        m_iHighestIdEver = id;
    return true;
}

void CEcoSectorMgr::UnregisterEcoSector(int id, const CEcoSector* sector)
{
    // The pointer must match, so a sector can free only the slot that holds it and not one since
    // given to another.
    if (id >= 1 && id < kSlots && m_apSectors[id] == sector)
        m_apSectors[id] = nullptr;
}

CEcoSector* CEcoSectorMgr::GetEcoSector(int id) const
{
    return id >= 1 && id < kSlots ? m_apSectors[id] : nullptr;
}

void CEcoSectorMgr::Clear()
{
    // No slot above the highest id ever registered was filled.
    for (int id = 1; id <= m_iHighestIdEver; ++id) {
        CEcoSector* doomed = m_apSectors[id];
        // The slot is emptied before the delete, so a lookup made during destruction finds null
        // and not a half-destroyed sector.
        m_apSectors[id] = nullptr;
        delete doomed;
    }
    m_iMerge = 0;
    m_iFreeSlotHint = 1;
    m_iHighestId = 0;
    m_iHighestIdEver = 0;
    m_iNextSerial = kFirstSerial;
    m_iUpdateCounter = 0;
    for (int32_t& b : m_aInitialFreeBeds)
        b = 0;
    for (std::vector<SStriker>& list : m_aStrikers)
        list.clear();
    m_vDroppedHeads.clear();
}

int CEcoSectorMgr::NotifyCreateEcoSector(int player)
{
    // No free slot lies below the hint left by the last create or delete. With ids 1 to 3 taken
    // and hint 1, the scan stops at 4; deleting sector 2 then sets the hint to 2.
    int id = m_iFreeSlotHint < 1 ? 1 : m_iFreeSlotHint;
    while (id < kSlots && m_apSectors[id])
        ++id;
    m_iFreeSlotHint = id;
    if (id >= kSlots) {
        QWSupportDbgReportF(DBG_ERROR, __FILE__, __LINE__, "No free economic sector for player %d!", player);
        return 0;
    }
    const CEcoSector* s = new CEcoSector(player, id);
    if (CPlayerGameData* data = CPlayerGameData::Of(player))
        data->AddEcoSectorId(id);
    AIMain::PostAIEvent(IAIMain::AI_EVENT_SECTOR_CREATED, player, id, s->m_iSerial);
    return id;
}

void CEcoSectorMgr::NotifyDeleteEcoSector(int id)
{
    CEcoSector* s = GetEcoSector(id);
    if (!s)
        return;
    // Player and serial are copied out because the player data and the event need them after the
    // sector is deleted.
    const int player = s->m_uPlayer;
    const int serial = s->m_iSerial;
    // Whatever is still listed would keep links into a sector that is gone.
    s->UnlinkAllMembers();
    delete s;
    m_apSectors[id] = nullptr;
    if (id < m_iFreeSlotHint)
        m_iFreeSlotHint = id;
    // Steps down over gaps too: with 1, 2 and 5 in use, deleting 5 brings the highest id to 2.
    while (m_iHighestId > 0 && !m_apSectors[m_iHighestId])
        --m_iHighestId;
    if (CPlayerGameData* data = CPlayerGameData::Of(player))
        data->DeleteEcoSectorId(id);
    AIMain::PostAIEvent(IAIMain::AI_EVENT_SECTOR_DELETED, player, id, serial);
}

// The tick's walks stop at the highest id in use: no slot above it is
// filled, and the table has room for sixteen thousand.
void CEcoSectorMgr::InitTransport()
{
    for (int id = 1; id <= m_iHighestId && id < kSlots; ++id)
        if (CEcoSector* s = m_apSectors[id])
            s->InitTransport();
}

void CEcoSectorMgr::RecruiteSpecialist()
{
    for (int id = 1; id <= m_iHighestId && id < kSlots; ++id)
        if (CEcoSector* s = m_apSectors[id])
            s->RecruitSpecialist();
}

void CEcoSectorMgr::RecruiteWorker()
{
    for (int id = 1; id <= m_iHighestId && id < kSlots; ++id)
        if (CEcoSector* s = m_apSectors[id])
            s->RecruitWorker();
}

void CEcoSectorMgr::OrderDiggerAndBuilderAtStartUp()
{
    for (int id = 1; id <= m_iHighestId && id < kSlots; ++id)
        if (CEcoSector* s = m_apSectors[id])
            s->OrderDiggerAndBuilderAtStartUp();
}

int CEcoSectorMgr::GetFirstESForPlayer(int player) const
{
    return GetNextESForPlayer(player, 0);
}

int CEcoSectorMgr::GetNextESForPlayer(int player, int after) const
{
    // Passing the last result back as after visits the player's sectors in ascending order until 0
    // comes.
    for (int id = after < 0 ? 1 : after + 1; id <= m_iHighestId && id < kSlots; ++id)
        if (m_apSectors[id] && m_apSectors[id]->m_uPlayer == player)
            return id;
    return 0;
}

int CEcoSectorMgr::GetNearestPileIDOfferGood(int player, int x, int y, int good) const
{
    return g_pPileMgr ? g_pPileMgr->GetNearestPileIDOfferGood(player, x, y, good) : 0;
}
