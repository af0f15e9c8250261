#pragma once
// The owner of the one entity table: it maps a 16-bit id to its entity,
// hands out free ids and unique ids, runs the logic update of every animated
// entity through a wheel of 32 tick slots (an entity books its next update 1
// to 31 ticks ahead instead of being polled), and destroys killed entities
// 31 ticks later, so that ids and pointers held by others stay valid for a
// while. One instance exists while a game runs (g_pMapObjectMgr); it is
// saved as chunk 170 and saves only its own counters and wheels.
//
// Both wheels hold ids, not pointers, pushed and popped at the front: within
// one slot the entity booked last is updated first.
//
// Chunk 170: version 1, m_iMinFreeId, m_iLastUsedId, m_iMaxLastUsedId,
// m_iCurrentUniqueId, a reserved word 0, the current slot, then each wheel
// as its slot count 32 and per slot a count n and n u16 ids front to back.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "baselib/IJ6Chunk.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/WheelSlot.h"

class IEntity;
struct SGfxObjectInfo;

class CMapObjectMgr : public IJ6ChunkObject {
public:
    static constexpr int kTableSize = 65536;
    static constexpr int kFirstId = 1;
    static constexpr int kLastId = 0xFFFE;
    static constexpr int kPlaceholders = 6;      // ids 1 to 6
    static constexpr int kSlots = 32;  // a power of two
    static constexpr int kMaxDelay = 31;
    static constexpr int kKillDelay = 31;
    static constexpr uint32_t kChunkVersion = 1;
    // Unique ids keep bits 29 and 30 for the killed and destroyed marks.
    static constexpr uint32_t kMaxUniqueId = 0x1FFFFFFF;

    // An empty table with the six placeholders on ids 1 to 6; installs the
    // manager as g_pMapObjectMgr and in the world's entity lookups.
    CMapObjectMgr();
    // Deletes every entity (no kill, no Delete), empties the table and
    // resets the counters.
    ~CMapObjectMgr() override;
    CMapObjectMgr(const CMapObjectMgr&) = delete;
    CMapObjectMgr& operator=(const CMapObjectMgr&) = delete;

    // The first empty id from m_iMinFreeId up, kept in m_iMinFreeId; -1 (and
    // m_iMinFreeId 0xFFFF) when the table is full. Reserves nothing.
    static int GetFreeSlot();
    // Stores the entity under its id; a new unique id when newUniqueId is
    // set. False (nothing stored) for an id outside 1 to 0xFFFE or taken.
    static bool RegisterEntity(int id, IEntity* entity, bool newUniqueId);
    // Empties the entry when it still names the entity, and lowers the
    // counters as a destruction does.
    static void ForgetEntity(int id, const IEntity* entity);
    static void AssignNewUniqueId(int id);
    static IEntity* GetEntity(int id)
    {
        return id >= kFirstId && id <= kLastId ? m_vEntities[id] : nullptr;
    }

    // Marks the entity killed and books its destruction 31 slots ahead; a
    // second kill, or an empty entry, does nothing.
    void Kill(int id, int killerPlayer);
    // Deletes the entity at once (no kill bookkeeping).
    void Destroy(int id);

    // Books the entity's next update delay ticks ahead (clamped to 1..31)
    // and returns the slot; -1 when the id names no animated entity.
    int RegisterForLogicUpdate(int delay, int id);
    // Removes the id from the update-wheel slot (0 to 31; others do nothing).
    void UnRegisterFromLogicUpdate(int slot, int id);
    // The same for an animated entity at hand, keeping its booked slot.
    // Inline: every update of every entity ends here, mostly re-booking
    // itself from its own update with room in the slot.
    int Book(IAnimatedEntity& entity, int delay)
    {
        const int booked = entity.m_iBookedSlot;
        // Delays 1 to 31 need no clamping.
        if (static_cast<unsigned int>(delay - 1) >= static_cast<unsigned int>(kMaxDelay)) [[unlikely]]
            delay = std::clamp(delay, 1, kMaxDelay);
        const int slot = (m_iCurrentSlot + delay) & (kSlots - 1);
        CWheelSlot& q = m_vUpdateWheel[static_cast<size_t>(slot)];
        if ((booked != m_iCurrentSlot && static_cast<unsigned int>(booked) < kSlots) || !q.HasRoom()) [[unlikely]]
            return BookSlow(entity, slot);
        q.PushFrontInRoom(entity.m_uId);
        entity.m_uFlags |= ENTITY_FLAG_BOOKED;
        entity.m_iBookedSlot = static_cast<int8_t>(slot);
        return slot;
    }
    // One logic tick: the updates booked for the current slot, then the
    // destructions due, then the next slot.
    void LogicUpdate();

    // Chunk 170. Load raises CJ6InvalidMapException on another version, a
    // slot count other than 32, a current slot outside 0 to 31, a counter
    // out of range or a wheel id outside 7 to 0xFFFE.
    void Save(IJ6Chunk& chunk) override;
    void Load(IJ6Chunk& chunk) override;
    // FNV-1a over the bytes of chunk 170.
    uint64_t StateHash();

    void DbgPrintAllEntities(int level) {}

    int CurrentSlot() const { return m_iCurrentSlot; }
    const CWheelSlot& UpdateSlot(int slot) const { return m_vUpdateWheel[slot]; }
    const CWheelSlot& DeletionSlot(int slot) const { return m_vDeletionWheel[slot]; }

    // Makes the object of a place-holder id (the people units install
    // theirs); none: a plain place-holder.
    static IEntity* (*s_pMakePlaceholder)(int id);

    static IEntity* m_vEntities[kTableSize];
    static int32_t m_iMinFreeId;
    static int32_t m_iLastUsedId;
    static int32_t m_iMaxLastUsedId;
    static int32_t m_iCurrentUniqueId;

private:
    static void FreeEntry(int id);
    // Clears the entries up to the highest ever stored: emptying and
    // deleting a table of a few entities does not walk all 65535.
    static void EmptyTable();
    static void ResetCounters();
    void ReadWheel(IJ6Chunk& chunk, std::vector<CWheelSlot>& wheel);
    // Book with an earlier booking to remove or a slot to enlarge.
    int BookSlow(IAnimatedEntity& entity, int slot);

    // No entry above it was filled since the table was last emptied (a
    // loaded chunk 170 sets the other counters, not this one).
    static int32_t s_iHighestStoredId;
    std::vector<CWheelSlot> m_vUpdateWheel;
    int32_t m_iCurrentSlot = 0;
    std::vector<CWheelSlot> m_vDeletionWheel;
};

extern CMapObjectMgr* g_pMapObjectMgr;

// Handed to the renderer with the map-object layer: the draw record of the
// entity with the id (an invisible record for an empty entry).
SGfxObjectInfo* MapObjectGetGfxInfo(unsigned int id, int);
