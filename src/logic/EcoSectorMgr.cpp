#include "logic/EcoSectorMgr.h"

#include "baselib/ChunkTypes.h"
#include "baselib/DbgReport.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"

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
}

void CEcoSectorMgr::CheckLoadedSectors()
{
    for (int id = 1; id < kSlots; ++id) {
        CEcoSector* s = m_apSectors[id];
        if (s && s->CheckListHeads() != 0)
            throw CJ6InvalidMapException("economic sector list head names no listed entity of its kind",
                                         ChunkType::kEcoSectors);
    }
}

int CEcoSectorMgr::GetNrOfCurrentTotalBeds(int /*player*/)
{
    return 0;
}
