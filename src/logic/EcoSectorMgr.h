#pragma once
// Owns every economic sector of every player: the slot table of ids 1 to
// 16383 (slot 0 is never used) and the serial numbers of new sectors.
#include <cstdint>

class CEcoSector;

class CEcoSectorMgr {
public:
    static constexpr int kSlots = 16384;
    static constexpr int32_t kFirstSerial = 0x10000000;

    CEcoSectorMgr();
    ~CEcoSectorMgr();
    CEcoSectorMgr(const CEcoSectorMgr&) = delete;
    CEcoSectorMgr& operator=(const CEcoSectorMgr&) = delete;

    // Puts the sector into slot id (the manager owns it from then on); a new
    // sector gets the next serial. Refused (false) for an id outside 1 to
    // 16383 or a slot already taken by another sector.
    bool RegisterEcoSector(int id, CEcoSector* sector, bool isNew);
    // Takes a sector out of its slot without deleting it.
    void UnregisterEcoSector(int id, const CEcoSector* sector);
    // The sector of a slot, null for a free slot or an id outside 1 to 16383.
    CEcoSector* GetEcoSector(int id) const;
    // Deletes every sector and starts again with the first serial.
    void Clear();
    // After a game load, when every entity is back: raises
    // CJ6InvalidMapException when a sector's idle or offer list head names no
    // listed entity of its kind.
    void CheckLoadedSectors();

    // Beds of a player's residences (none until the residences keep them).
    static int GetNrOfCurrentTotalBeds(int player);

    int32_t m_iMerge = 0;
    int32_t m_iFreeSlotHint = 1;
    int32_t m_iHighestId = 0;
    int32_t m_iHighestIdEver = 0;
    int32_t m_iNextSerial = kFirstSerial;
    CEcoSector* m_apSectors[kSlots] = {};
    int32_t m_iUpdateCounter = 0;
    int32_t m_aInitialFreeBeds[9] = {};
};

extern CEcoSectorMgr g_cESMgr;
