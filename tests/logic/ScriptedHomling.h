#pragma once
// A people unit for the economy tests, standing in for the Homling units
// that do not exist yet: an entity of kind 1 with a type, an owner and a
// role that keeps the type a carrier is to become, answering the unit
// interface the economy calls (attach, change type, unemployed). It keeps
// every event it is sent; a test gives it a behaviour for them. It walks
// with a real walking object towards a goal, one element per update, and
// is persistent, so that a scripted unit manager can save it.
#include <functional>
#include <vector>

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/Persistence.h"
#include "logic/IHomlingMgr.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/HexPoints.h"
#include "world/WorldManager.h"

class CScriptedRole : public IHomlingRole {
public:
    void PostLoadInit(CHomling*) override {}
    CWalking* InitWalking(CHomling*) override { return nullptr; }
    void LogicUpdateJob(CHomling*) override {}
    void GetNextJob(CHomling*) override {}
    void TakeJob(CHomling*) override {}
    void Init(CHomling*) override {}
    void ConvertEventIntoGoal(CHomling*, CEntityEvent*) override {}
    void SetBuilding(int building) override { m_iBuilding = building; }
    bool SetNextHomlingType(int type) override
    {
        m_iNextType = type;
        return true;
    }
    int GetNextHomlingType() override { return m_iNextType; }
    int GetHomlingRole() const override { return m_iRole; }
    uint8_t State() override { return m_uState; }
    int m_iBuilding = 0;
    uint8_t m_uState = 0;
    int m_iNextType = 0;
    int m_iRole = 1;
};

class CScriptedHomling : public IMovingEntity, public IHomling {
public:
    static constexpr uint8_t kKind = 1;

    // A ready, idle unit of the player at (x, y), in the map-object layer.
    CScriptedHomling(int type, int player, int x, int y) : IMovingEntity(CMapObjectMgr::GetFreeSlot())
    {
        m_uKind = kKind;
        m_uType = static_cast<uint8_t>(type);
        const int race = player > 0 && player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iRace : 0;
        m_uOwner = static_cast<uint8_t>(player << 4 | (race & 0x0F));
        m_uFlags |= ENTITY_FLAG_READY | ENTITY_FLAG_IDLE;
        PlaceInMapObjectLayer(x | y << 16);
    }
    explicit CScriptedHomling(IJ6Chunk& c) : IMovingEntity(c)
    {
        m_iBuilding = LOAD_INT32(c);
        m_cRole.m_iNextType = LOAD_INT32(c);
        m_cRole.m_iRole = LOAD_INT32(c);
        m_iGoal = LOAD_INT32(c);
        m_iJob = LOAD_INT32(c);
        for (int32_t& v : m_aJob)
            v = LOAD_INT32(c);
        m_bUnemployed = LOAD_UINT8(c);
        // A unit on the map is on the war map again, as the game's units are.
        if (!(m_uFlags & ENTITY_FLAG_NOT_IN_LAYER) && !(m_uUniqueId & UNIQUE_ID_KILLED))
            if (auto add = MapObjectServices().WarMapAddEntity)
                add(*this);
    }
    static CPersistence* New(IJ6Chunk& c) { return new CScriptedHomling(c); }
    // Registers the class once per process.
    static void Register()
    {
        if (!s_uClassID)
            CPersistence::RegisterClassWhithId(s_uClassID, &New, 0);
    }
    uint32_t ClassID() const override { return s_uClassID; }
    void Store(IJ6Chunk& c) override
    {
        IMovingEntity::Store(c);
        SAVE_INT32(c, m_iBuilding);
        SAVE_INT32(c, m_cRole.m_iNextType);
        SAVE_INT32(c, m_cRole.m_iRole);
        SAVE_INT32(c, m_iGoal);
        SAVE_INT32(c, m_iJob);
        for (int32_t v : m_aJob)
            SAVE_INT32(c, v);
        SAVE_UINT8(c, m_bUnemployed);
    }

    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void SetEvent(const CEntityEvent& e) override
    {
        m_vEvents.push_back(e);
        if (s_pOnEvent)
            s_pOnEvent(*this, e);
        IAnimatedEntity::SetEvent(e);
    }
    void LogicUpdate() override
    {
        ProcessAllEvents();
        if (s_pBehaviour)
            s_pBehaviour(*this);
    }
    void ConvertEventIntoGoal(CEntityEvent* e) override
    {
        if (s_pTakeEvent && e)
            s_pTakeEvent(*this, *e);
    }

    // IHomling.
    void AttachToBuilding(int building) override { m_iBuilding = building; }
    void TakeWaitList() override {}
    void GetPatchGfx(SGfxPatchObject&) override {}
    void ChangeType(int type, bool, bool) override
    {
        m_vTypeChanges.push_back(type);
        m_uType = static_cast<uint8_t>(type);
    }
    void NewRole(IHomlingRole*) override {}
    IHomlingRole* Role() override { return &m_cRole; }
    bool IsUnEmployed() override { return m_bUnemployed != 0; }
    void CheckFlee(int) override {}
    void MarkSourcePile2AsUnused() override {}
    void MarkSourcePile3AsUnused() override {}
    void DrawingOffset(float& x, float& y) override { x = y = 0; }

    // Starts a walk to the packed goal with a walking object of the owner.
    void WalkTo(int goal)
    {
        if (!Walking())
            SetWalking(CWalking::Create(WALKING_TYPE_WORKER, OwnerPlayer()));
        m_iGoal = goal;
        WalkToXY(goal, 0);
    }
    // One step towards the goal: true once standing on it (or when the
    // route fails, which the tests then see as a unit that never arrives).
    bool StepToGoal()
    {
        if (m_iPosition == m_iGoal)
            return true;
        if (!Walking())
            return false;
        const int r = Walking()->Walk(m_iPosition);
        const int d = r & WalkResult::kDirectionMask;
        if (d < 6) {
            const int x = X() + g_sNeighborPoints[d].dx, y = Y() + g_sNeighborPoints[d].dy;
            if (g_cWorld.IsOnMap(x, y) && IsNotBlocked(g_cWorld.WorldIdx(x, y))) {
                RemoveFromMapObjectLayer();
                PlaceInMapObjectLayer(x | y << 16);
            }
        }
        return m_iPosition == m_iGoal;
    }

    int m_iBuilding = 0;
    int32_t m_iGoal = -1;
    // What the behaviour is doing and its values (kept in the stored form).
    int32_t m_iJob = 0;
    int32_t m_aJob[4] = {};
    uint8_t m_bUnemployed = 1;
    CScriptedRole m_cRole;
    std::vector<CEntityEvent> m_vEvents;
    std::vector<int> m_vTypeChanges;
    SGfxObjectInfo m_sGfx;

    // Hooks of the test: every event as it is sent, each queued event when
    // the unit takes it, and the behaviour of each update.
    static inline void (*s_pOnEvent)(CScriptedHomling&, const CEntityEvent&) = nullptr;
    static inline void (*s_pTakeEvent)(CScriptedHomling&, const CEntityEvent&) = nullptr;
    static inline void (*s_pBehaviour)(CScriptedHomling&) = nullptr;
    static inline uint32_t s_uClassID = 0;
};
