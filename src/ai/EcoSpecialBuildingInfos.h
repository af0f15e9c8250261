#pragma once
// Per race and building type what the economy AI reads again and again of
// the building records, in a compact table: the box around the building's
// position, how many elements it blocks and its construction costs. One
// instance at most, made by the first eco manager (or by the Zovi Vurud's
// AI) and destroyed with the last eco manager; it reads the records as they
// are when it is made.
#include <cstdint>

#include "mapobjects/BuildingTypes.h"

struct SEcoBuildingBox {
    int8_t m_iMinX = 0;
    int8_t m_iMaxX = 0;
    int8_t m_iMinY = 0;
    int8_t m_iMaxY = 0;
    int8_t m_iFollowing = 0;  // the record's byte after its box; not used
};

class CAIEcoSpecialBuildingInfos {
public:
    static constexpr int kRaces = 4;
    static constexpr int kTypes = BUILDING_TYPE_COUNT;

    CAIEcoSpecialBuildingInfos();
    ~CAIEcoSpecialBuildingInfos();
    CAIEcoSpecialBuildingInfos(const CAIEcoSpecialBuildingInfos&) = delete;
    CAIEcoSpecialBuildingInfos& operator=(const CAIEcoSpecialBuildingInfos&) = delete;

    // The instance, made on first use.
    static CAIEcoSpecialBuildingInfos* TheObject();
    static CAIEcoSpecialBuildingInfos* Instance() { return pSingleInstance; }
    // Destroys the instance (the last eco manager's end).
    static void DestroyTheObject();

    // Null (or 0) for a race or type outside the tables.
    const SEcoBuildingBox* GetBoundingBoxInfo(int race, int type) const;
    int GetBlockingBitAmount(int race, int type) const;
    int GetNrNeededBoards(int race, int type) const;
    int GetNrNeededStones(int race, int type) const;
    int GetNrNeededGold(int race, int type) const;

    void InitBoundingBoxes();
    void InitBlockingBitCount();
    void InitBuildResources();

private:
    static bool InTable(int race, int type) { return race >= 0 && race < kRaces && type >= 0 && type < kTypes; }

    SEcoBuildingBox m_aBoxes[kRaces][kTypes] = {};
    uint16_t m_aBlockingBits[kRaces][kTypes] = {};
    uint8_t m_aBoards[kRaces][kTypes] = {};
    uint8_t m_aStones[kRaces][kTypes] = {};
    uint8_t m_aGold[kRaces][kTypes] = {};

    static CAIEcoSpecialBuildingInfos* pSingleInstance;
};
