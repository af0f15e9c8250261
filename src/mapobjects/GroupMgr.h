#pragma once
// The unit groups: per player 0 to 8 and group 0 to 10 a flag byte (bit 0:
// the group has a squad leader) and up to 100 member ids in no particular
// order. The members keep their own group bits in step: bit g for group g,
// 0x800 for a member of a group with a leader, and a leader holds
// (1 << g) | (g << 12). Players or groups outside the tables are refused.
//
// Chunk 134, 32-bit words: signature 0x3257F159, 1, 10, 100, then per
// player and group the flag byte, the count n and n ids, then signature
// 0x3257F151.
#include <cstdint>

#include "mapobjects/IGroupMgr.h"
#include "mapobjects/VehicleInfoRecords.h"

class CGroupMgr : public IGroupMgr {
public:
    static constexpr int kPlayers = 9;
    static constexpr int kGroups = 11;
    static constexpr int kMembers = 100;
    static constexpr uint32_t kSignature = 0x3257F159u;
    static constexpr uint32_t kEndSignature = 0x3257F151u;
    static constexpr int kLeaderMark = 0x800;
    static constexpr int kSquadLeaderType = 44;

    CGroupMgr();
    ~CGroupMgr() override;

    // Raises CJ6InvalidMapException on a wrong signature or fixed word, or
    // a value out of its range; the manager is then empty.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;
    void Clear() override;
    int GetGroupSize(int player, int group) const override;
    const unsigned short* GetGroupEntityIds(int player, int group) const override;
    bool AttachEntity(int player, int group, int id) override;
    bool DetachEntity(int player, int group, int id) override;
    void DetachEntityFromAllGroups(int id) override;
    void DetachAllEntitiesFromGroup(int player, int group) override;
    bool HasSquadLeader(int player, int group) override;
    // One order to the listed ids: event 17/13 with the order flags, and a
    // point of the spread unless flag 8 asks for no move.
    void SendGroupCommand(int count, const unsigned short* ids, int x, int y, int flags) override;

    void FillGroupSideBarEx(CGroupSideBarInfo& record, bool refresh, int unused);
    void FillMagicContextEx(CMagicSpellSideBarInfo& record, bool refresh, bool unused);

    // FNV-1a over the bytes of chunk 134.
    uint64_t StateHash();

private:
    struct SGroup {
        int32_t m_iCount = 0;
        uint16_t m_aIds[kMembers] = {};
    };
    static bool Valid(int player, int group)
    {
        return player >= 0 && player < kPlayers && group >= 0 && group < kGroups;
    }
    static bool IsSquadLeader(const class IEntity& e);

    uint8_t m_aFlags[kPlayers][kGroups] = {};
    SGroup m_aGroups[kPlayers][kGroups];
};

extern CGroupMgr s_cGroupMgr;
