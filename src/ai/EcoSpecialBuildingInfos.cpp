/*
 * Copies box, blocking and cost figures out of the building records once and answers later queries
 * from fixed arrays. The constructor fills the arrays in three passes over the records, and the
 * getters only index them. A race and type without a record keeps its zeros, and so does the whole
 * table if the record table did not exist at construction.
 */
#include "ai/EcoSpecialBuildingInfos.h"

#include <bit>

#include "mapobjects/IBuildingInfoTable.h"

CAIEcoSpecialBuildingInfos* CAIEcoSpecialBuildingInfos::pSingleInstance = nullptr;

namespace {

// Type 0 stays all zero.
template <class Fn>
void ForEachRecord(Fn fn)
{
    if (!g_pBuildingInfoTable)
        return;
    for (int race = 0; race < CAIEcoSpecialBuildingInfos::kRaces; ++race)
        for (int type = 1; type < CAIEcoSpecialBuildingInfos::kTypes; ++type)
            if (const SBuildingInfos* r = g_pBuildingInfoTable->GetBuildingInfo(race, type))
                fn(race, type, *r);
}

} // namespace

CAIEcoSpecialBuildingInfos::CAIEcoSpecialBuildingInfos()
{
    // Registers itself, which is why TheObject can drop the result of new.
    pSingleInstance = this;
    InitBoundingBoxes();
    InitBlockingBitCount();
    InitBuildResources();
}

CAIEcoSpecialBuildingInfos::~CAIEcoSpecialBuildingInfos()
{
    // Only the registered instance clears the pointer; the end of another one leaves it alone.
    if (pSingleInstance == this)
        pSingleInstance = nullptr;
}

CAIEcoSpecialBuildingInfos* CAIEcoSpecialBuildingInfos::TheObject()
{
    if (!pSingleInstance)
        new CAIEcoSpecialBuildingInfos();
    return pSingleInstance;
}

void CAIEcoSpecialBuildingInfos::DestroyTheObject()
{
    // Deleting null does nothing, and the destructor resets the pointer, so a later TheObject
    // builds a new instance from the records of that time.
    delete pSingleInstance;
}

void CAIEcoSpecialBuildingInfos::InitBoundingBoxes()
{
    ForEachRecord([this](int race, int type, const SBuildingInfos& r) {
        m_aBoxes[race][type] = SEcoBuildingBox{r.m_aBox[0], r.m_aBox[1], r.m_aBox[2], r.m_aBox[3],
                                               static_cast<int8_t>(r.m_uRadius)};
    });
}

void CAIEcoSpecialBuildingInfos::InitBlockingBitCount()
{
    ForEachRecord([this](int race, int type, const SBuildingInfos& r) {
        int bits = 0;
        // Each set bit is one blocked element: rows 0b0111 and 0b0011 give 3 + 2 = 5.
        for (uint32_t row : r.m_vBuildingRows)
            bits += std::popcount(row);
        m_aBlockingBits[race][type] = static_cast<uint16_t>(bits);
    });
}

void CAIEcoSpecialBuildingInfos::InitBuildResources()
{
    ForEachRecord([this](int race, int type, const SBuildingInfos& r) {
        // Each cost is cut to one byte, so the tables can hold 0 to 255.
        m_aBoards[race][type] = static_cast<uint8_t>(r.m_iBoardCost);
        m_aStones[race][type] = static_cast<uint8_t>(r.m_iStoneCost);
        m_aGold[race][type] = static_cast<uint8_t>(r.m_iGoldCost);
    });
}

const SEcoBuildingBox* CAIEcoSpecialBuildingInfos::GetBoundingBoxInfo(int race, int type) const
{
    // Type 0 is inside the table, so it yields an all-zero box, not null. The pointer leads into
    // the instance and ends with it.
    return InTable(race, type) ? &m_aBoxes[race][type] : nullptr;
}

int CAIEcoSpecialBuildingInfos::GetBlockingBitAmount(int race, int type) const
{
    return InTable(race, type) ? m_aBlockingBits[race][type] : 0;
}

int CAIEcoSpecialBuildingInfos::GetNrNeededBoards(int race, int type) const
{
    return InTable(race, type) ? m_aBoards[race][type] : 0;
}

int CAIEcoSpecialBuildingInfos::GetNrNeededStones(int race, int type) const
{
    return InTable(race, type) ? m_aStones[race][type] : 0;
}

int CAIEcoSpecialBuildingInfos::GetNrNeededGold(int race, int type) const
{
    return InTable(race, type) ? m_aGold[race][type] : 0;
}
