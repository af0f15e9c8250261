#pragma once
// The unit groups of the players: up to 11 numbered groups of up to 100
// map objects per player, recalled from the HUD and sent with one order.
// One manager exists (g_pGroupMgr); it is saved as chunk 134.
#include "baselib/IJ6Chunk.h"

class CInfoExchange;

class IGroupMgr : public IJ6ChunkObject {
public:
    void Load(IJ6Chunk& chunk) override = 0;
    void Save(IJ6Chunk& chunk) override = 0;
    virtual void Clear() = 0;
    virtual int GetGroupSize(int player, int group) const = 0;
    virtual const unsigned short* GetGroupEntityIds(int player, int group) const = 0;
    virtual bool AttachEntity(int player, int group, int id) = 0;
    virtual bool DetachEntity(int player, int group, int id) = 0;
    virtual void DetachEntityFromAllGroups(int id) = 0;
    virtual void DetachAllEntitiesFromGroup(int player, int group) = 0;
    virtual bool HasSquadLeader(int player, int group) = 0;
    virtual void SendGroupCommand(int count, const unsigned short* ids, int x, int y, int flags) = 0;

    // The group bar and the magic context menu of the local player, to the
    // menus; nothing unless the record is the bar's or the menu's.
    static void FillGroupSideBar(CInfoExchange* record, bool refresh, int unused);
    static void FillMagicContext(CInfoExchange* record, bool refresh, bool unused);
};

extern IGroupMgr* g_pGroupMgr;
