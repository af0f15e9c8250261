#include "ai/InvokeEvent.h"

#include "ai/EcoSectorAI.h"
#include "ai/Filter.h"
#include "ai/FilterEntries.h"
#include "ai/IAIEcoManager.h"
#include "ai/ProductionDataTab.h"
#include "ai/ResourceManagerTask.h"
#include "ai/Schedule.h"
#include "world/Grid.h"

namespace {

int PackSquare(int sx, int sy)
{
    return static_cast<int>((static_cast<unsigned int>(sy) << 16) | (static_cast<unsigned int>(sx) & 0xFFFFu));
}

// The search of a resource building starts near the reference only.
constexpr int kResourceReach = 80;
// Seed squares around a centre square: -6 to +5 on both axes.
constexpr int kSeedFrom = -6;
constexpr int kSeedTo = 5;

} // namespace

CInvokeEvent::CInvokeEvent(BUILDING_TYPES type) : IScheduleEntry(KIND_INVOKE), m_eBuildingType(type) {}

CInvokeEvent::~CInvokeEvent()
{
    // The search and its tree go with the event.
    if (m_pSchedule)
        m_pSchedule->EcoManager()->Discard(m_eBuildingType);
}

int CInvokeEvent::IsShooting()
{
    if (!m_bPositionsRequested)
        return 0;
    switch (m_iStatus) {
    case SEARCH_FAILED: m_iState = STATE_REMOVED; return 0;
    case SEARCH_RUNNING: return 1;
    default: m_iState = STATE_WAITING; return 0;
    }
}

int CInvokeEvent::action()
{
    // The focus brings the next runs straight back until the search ends.
    if (m_pSchedule->FocusKey() == 0)
        m_pSchedule->SetFocusKey(m_iKey);
    if (m_iStatus == SEARCH_RUNNING) {
        IAIEcoManager* eco = m_pSchedule->EcoManager();
        if (m_iAttempts == 0 && !m_bPositionsEmpty && !m_vSeeds.empty())
            for (int seed : m_vSeeds)
                eco->Invoke(m_eBuildingType, static_cast<int>(static_cast<unsigned int>(seed) & 0xFFFFu), seed >> 16);
        m_iStatus = eco->Invoke(m_eBuildingType);
        ++m_iAttempts;
        if (m_iStatus == SEARCH_RUNNING)
            return 0;
    }
    if (m_pSchedule->FocusKey() == m_iKey)
        m_pSchedule->SetFocusKey(0);
    m_iState = STATE_WAITING;
    return 0;
}

int CInvokeEvent::IsAlive()
{
    if (m_iStatus != SEARCH_FAILED)
        return 1;
    m_pSchedule->EcoManager()->Discard(m_eBuildingType);
    m_iState = STATE_REMOVED;
    return 0;
}

int CInvokeEvent::WaitFor()
{
    // A finished search is kept only while a problem event still needs it.
    if (m_pSchedule->InvokeNeeded(m_eBuildingType))
        return 0;
    m_pSchedule->EcoManager()->Discard(m_eBuildingType);
    m_iState = STATE_REMOVED;
    return 0;
}

void CInvokeEvent::AddInvokePosition(int packed)
{
    m_vSeeds.push_back(packed);
    m_bPositionsEmpty = 0;
}

void CInvokeEvent::AddInvokePosition(int sx, int sy)
{
    AddInvokePosition(PackSquare(sx, sy));
}

int CInvokeEvent::AddInvokePositionAroundResource(BUILDING_TYPES type, int reference)
{
    m_bPositionsRequested = 1;
    switch (type) {
    case BUILDING_WOODCUTTERHUT:
    case BUILDING_STONECUTTERHUT:
    case BUILDING_FISHERHUT:
    case BUILDING_STONEMINE:
    case BUILDING_GOLDMINE:
    case BUILDING_COALMINE:
    case BUILDING_SULFURMINE: {
        const int code = CProductionDataTab::GetResourceForBuilding(type, m_pSchedule->Race());
        const CResourceManagerTask* task = m_pSchedule->GetResourceManager(code);
        if (!task || !task->m_pFilter)
            return 0;
        const int refX = static_cast<int>(static_cast<unsigned int>(reference) & 0xFFFFu);
        const int refY = reference >> 16;
        int counted = 0;
        for (int k = 0; k < task->m_pFilter->Kept(); ++k) {
            const auto* e = static_cast<const CResourceFilter*>(task->m_pFilter->GetFilterEntry(k));
            const int cx = e->m_iSX * 16 + 8;
            const int cy = e->m_iSY * 16 + 8;
            if (reference > 0 && Grid::Distance(cx - refX, cy - refY) > kResourceReach)
                continue;
            ++counted;
            for (int dx = kSeedFrom; dx <= kSeedTo; ++dx)
                for (int dy = kSeedFrom; dy <= kSeedTo; ++dy)
                    if (e->m_iSX + dx >= 0 && e->m_iSY + dy >= 0)
                        AddInvokePosition(e->m_iSX + dx, e->m_iSY + dy);
        }
        return counted;
    }
    case BUILDING_WATERWORKHUT:
    case BUILDING_IRONMINE:
    case BUILDING_SMALLTEMPLE:
    case BUILDING_BIGTEMPLE: return 0;
    default: {
        if (reference == 0)
            return 0;
        const int sx = static_cast<int>((static_cast<unsigned int>(reference) & 0xFFFFu) / 16u);
        const int sy = (reference >> 16) / 16;
        // Squares off the map are ignored by the search itself.
        for (int dx = kSeedFrom; dx <= kSeedTo; ++dx)
            for (int dy = kSeedFrom; dy <= kSeedTo; ++dy)
                AddInvokePosition(sx + dx, sy + dy);
        return 1;
    }
    }
}
