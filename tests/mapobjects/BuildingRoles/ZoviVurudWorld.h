/*
 * Stands in for the parts of the game that the dark tribe's building roles talk to, so that a test
 * can watch those roles work on a small world. The roles reach the AI root, the decoration
 * manager, the unit manager and the dark tribe through global pointers; SetUp points these at
 * doubles owned by the fixture, and TearDown takes them out again. The doubles write down what
 * they are asked to do, and some also change the layers of g_cWorld, so a later query sees the
 * effect of an earlier call. Tests set up land and buildings with the fixture's helpers, run ticks
 * and then read the recorded vectors or the world.
 */
#pragma once
// The worker world with a Zovi Vurud player 1 and a Roman enemy player 2:
// the building writer's dark temple (type 50) and mushroom farm (type 49)
// records, an AI
// root double that names the units' mana costs and counts mana spheres,
// decorations as plain entities in the object layer (a double of the
// decoration manager with one green-dark pair, tree 1 and dark tree 23),
// and a unit manager whose new units take any free element and whose
// servant lists are the scripted units in id order.
#include <algorithm>
#include <array>
#include <vector>

#include "WorkerWorld.h"
#include "baselib/ConfigStaticVarInt.h"
#include "logic/IDecoObjMgr.h"
#include "logic/Magic.h"
#include "mapobjects/BuildingRoles/CDarkMushroomFarmRole.h"
#include "mapobjects/BuildingRoles/CDarkTempleRole.h"
#include "mapobjects/BuildingRoles/CDarkTribe.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"
#include "world/Alliances.h"
#include "world/SpiralOffsets.h"

class CZoviAI : public IAIMain {
public:
    bool IsInitialised() const override { return true; }
    int GetDifficultyLevel(int) const override { return 0; }
    void PostAIEvent(int type, int a, int b, int c) override { m_vEvents.push_back({type, a, b, c}); }
    // The costs sit in a static array, so the returned pointer stays valid after the call and
    // points at the same entry next time. Order kinds count from 1 and the array from 0: kind 3
    // gives s_aCosts[2], the shaman's 7. A type without an order kind gives null. A new order kind
    // needs an entry here at the matching place.
    CStaticConfigVarInt* DarkTribeGetProductionCostConfigVar(int type) override
    {
        static CStaticConfigVarInt s_aCosts[] = {{"ZoviVurudTest", "Farmer", 5}, {"ZoviVurudTest", "Gardener", 5},
                                                 {"ZoviVurudTest", "Shaman", 7}, {"ZoviVurudTest", "Sword", 6},
                                                 {"ZoviVurudTest", "Bow", 6}};
        const int kind = CDarkTempleRole::OrderKindOf(type);
        return kind > 0 ? &s_aCosts[kind - 1] : nullptr;
    }
    void DarkTribeIncreaseManaForNewManaSphere(int player) override { m_vSpheres.push_back(player); }
    int Events(int type) const
    {
        return static_cast<int>(std::count_if(m_vEvents.begin(), m_vEvents.end(), [&](auto& e) { return e[0] == type; }));
    }
    std::vector<std::array<int, 4>> m_vEvents;
    std::vector<int> m_vSpheres;
};

// A decoration: kind 32 in the object layer.
class CZoviDeco : public CListEntity {
public:
    // Writes its own id into the pile-id layer, which is where the decoration double looks for
    // occupied tiles and for objects to return. The tile isn't checked, so x and y must be on the
    // map, and an id already there is overwritten.
    CZoviDeco(int type, int x, int y, int amount) : CListEntity(32, type, x, y)
    {
        m_uAmount = static_cast<uint8_t>(amount);
        m_uFlags |= ENTITY_FLAG_READY;
        g_cWorld.m_pPileIds->m_pData[g_cWorld.WorldIdx(x, y)] = m_uId;
    }
};

// One object serves both as decoration manager and as converter between green and dark
// decorations. It keeps no list of the live ones: the pile-id layer of the world is the single
// place where they are found.
class CZoviDecoMgr : public IDecoObjMgr, public IDarkConvert {
public:
    struct SAdded {
        int x, y, type, amount;
    };
    bool IsGeologistSign(int) override { return false; }
    void Rod(int) override {}
    void Clear() override {}
    void AddDecoObj(int x, int y, int type, int amount, TGROWN_STATE state) override
    {
        m_vAdded.push_back({x, y, type, amount});
        m_iState = state;
        new CZoviDeco(type, x, y, amount);
    }
    // An empty pile-id entry is the whole test; blocking flags, units and the object's type play
    // no part.
    bool IsAddDecoObjOk(int x, int y, int, bool, int) override
    {
        return g_cWorld.RawPileId(g_cWorld.WorldIdx(x, y)) == 0;
    }
    // Only noted, with 0 as a filler amount. The world stays as it is, so a reserved tile still
    // passes IsAddDecoObjOk.
    void SetFlagsForObject(int x, int y, int type) override { m_vReserved.push_back({x, y, type, 0}); }
    void RemoveDecoObject(int x, int y) override
    {
        // A reference into the layer, so that setting id to 0 below frees the tile itself. The
        // entity is not deleted; with kind 0 it no longer passes the kind 32 test in
        // GetThisDecoObj. The counter goes up even when the tile was empty.
        uint16_t& id = g_cWorld.m_pPileIds->m_pData[g_cWorld.WorldIdx(x, y)];
        if (IEntity* e = CMapObjectMgr::GetEntity(id))
            e->m_uKind = 0;
        id = 0;
        ++m_iRemoved;
    }
    int GetObjectType(int, int, int) override { return CSearchRoutines::kObjectMushroomDark1; }
    int GetThisDecoObj(int x, int y, int ring, int& ox, int& oy) override
    {
        // Walks the spiral from index 0, so the centre tile is looked at first and the first match
        // in spiral order wins. Shadow herbs are passed over. The outputs ox and oy are written on
        // a hit alone; after a return of 0 they hold what the caller put there.
        for (int i = 0; i <= CSpiralOffsets::Last(ring); ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            if (!g_cWorld.IsOnMap(x + o.dx, y + o.dy))
                continue;
            const IEntity* e = CMapObjectMgr::GetEntity(g_cWorld.RawPileId(g_cWorld.WorldIdx(x + o.dx, y + o.dy)));
            if (e && e->m_uKind == 32 && e->m_uType != CDarkTribe::kShadowHerb) {
                ox = x + o.dx;
                oy = y + o.dy;
                return e->m_uId;
            }
        }
        return 0;
    }
    bool IsStaticDecoObj(int) override { return true; }
    // The two lookups are inverse to one another, 1 to 23 and 23 to 1, and give 0 for other types.
    int GetDarkObject(int type) override { return type == 1 ? 23 : 0; }
    int GetGreenObject(int type) override { return type == 23 ? 1 : 0; }

    std::vector<SAdded> m_vAdded;
    std::vector<SAdded> m_vReserved;
    int m_iRemoved = 0;
    int m_iState = -1;
};

class CZoviHomlingMgr : public CScriptedHomlingMgr {
public:
    // The index is worked out before the map check but used after it: the && chain must keep
    // IsOnMap first, or the layers would be read with the index of a tile off the map.
    bool IsAddHomlingOk(int x, int y, int) override
    {
        const int i = g_cWorld.WorldIdx(x, y);
        return g_cWorld.IsOnMap(x, y) && !(g_cWorld.Flags(i) & 1) && g_cWorld.MapObjectId(i) == 0;
    }
    int SearchFreePositionInSector(int& x, int& y, int, int) override
    {
        // Starts at 1, so the given tile itself is not offered. x and y change just before the
        // return, which keeps the offsets relative to the original centre; when nothing is free
        // they are left alone.
        for (int i = 1; i <= CSpiralOffsets::Last(15); ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            if (IsAddHomlingOk(x + o.dx, y + o.dy, 0)) {
                x += o.dx;
                y += o.dy;
                return 1;
            }
        }
        return 0;
    }
    int AddHomling(int x, int y, int player, int type, int tag) override
    {
        m_vTags.push_back(tag);
        m_vTypes.push_back(type);
        return CScriptedHomlingMgr::AddHomling(x, y, player, type, tag);
    }
    // The player's units of the type in id order.
    int GetFirstHomlingId(int player, int type) override { return From(1, player, type); }
    // Owner and type come from the unit with the given id, so a loop over First and Next needs no
    // other state. If that entity is gone, the walk ends with 0.
    int GetNextHomlingId(int id) override
    {
        const IEntity* e = CMapObjectMgr::GetEntity(id);
        return e ? From(id + 1, e->OwnerPlayer(), e->m_uType) : 0;
    }
    // A linear scan by id; other entity classes fail the cast and killed units are skipped, so a
    // unit that dies between two calls drops out of the list.
    static int From(int first, int player, int type)
    {
        for (int id = first; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (auto* u = dynamic_cast<CScriptedHomling*>(CMapObjectMgr::GetEntity(id)))
                if (u->OwnerPlayer() == player && u->m_uType == type && !(u->m_uUniqueId & UNIQUE_ID_KILLED))
                    return id;
        return 0;
    }
    std::vector<int> m_vTags;
    std::vector<int> m_vTypes;
};

class ZoviVurudWorld : public WorkerWorld {
protected:
    static constexpr int kDark = 1, kEnemy = 2;
    static constexpr int kFarmer = 53, kServant = 55, kGardener = 52, kShaman = 54, kSword = 29, kBow = 32;

    void SetUp() override
    {
        WorkerWorld::SetUp();
        m_cZoviHomlings.Install();
        g_pAIMain = &m_cZoviAI;
        g_pDecoObjMgr = &m_cDeco;
        g_pDarkConvert = &m_cDeco;
        // The dark tribe pointer is the one global whose former value is kept, because TearDown
        // puts it back while the others become null.
        m_pSavedDark = g_pDarkTribe;
        g_pDarkTribe = &g_cDarkTribe;
        CAlliances::Init();
        CAlliances::AddPlayer(kDark, 1);
        CAlliances::AddPlayer(kEnemy, 2);
        CAlliances::Lock();
        // The key's 3 is the race that Records gives to player kDark; the two must change together
        // for the farmer's search list to be found.
        SHomlingInfo farmer;
        farmer.m_uRoleId = 15;
        farmer.m_vSearch = {{SEARCH_MUSHROOM, 0, 0}, {SEARCH_MUSHROOM_SEED_POS, 0, 1}};
        m_cZoviHomlings.m_mInfos[{3, kFarmer}] = farmer;
    }
    void Records() override
    {
        CPlayerManager::m_cPlayerInfos[kDark].m_iRace = 3;
        CPlayerManager::m_cPlayerInfos[kEnemy].m_iRace = 0;
    }
    // The doubles are members of the fixture, so the globals must let go of them before it is
    // destroyed.
    void TearDown() override
    {
        CAlliances::Done();
        g_pDarkTribe = m_pSavedDark;
        g_pDecoObjMgr = nullptr;
        g_pDarkConvert = nullptr;
        g_pAIMain = nullptr;
        WorkerWorld::TearDown();
    }

    // The working radius of the writer's mushroom farm.
    int FarmRadius() const { return m_cTable.m_aInfos[3][CDarkTribe::kFarmType].m_iWorkingRadius; }
        CBuilding* Temple(int x = 20, int y = 20, int player = kDark)
    {
        return Finished(x, y, CDarkTribe::kTempleType, player);
    }
    CBuilding* Farm(int x, int y, int player = kDark)
    {
        return Finished(x, y, CDarkTribe::kFarmType, player);
    }
    static CDarkTempleRole* TempleRole(CBuilding* b) { return dynamic_cast<CDarkTempleRole*>(b->Role()); }
    static CDarkMushroomFarmRole* FarmRole(CBuilding* b) { return dynamic_cast<CDarkMushroomFarmRole*>(b->Role()); }
    // Touches bit 0x04 alone. A blocked dark tile with 0x05 becomes 0x01 when cleared, so the
    // blocking bit that IsAddHomlingOk reads survives.
    static void SetDark(int x, int y, bool dark = true)
    {
        uint8_t& f = g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)];
        f = dark ? static_cast<uint8_t>(f | 0x04) : static_cast<uint8_t>(f & ~0x04);
    }
    static bool IsDark(int x, int y) { return g_cWorld.Flags(g_cWorld.WorldIdx(x, y)) & 0x04; }
    // Sets the flag directly without going through g_cDarkTribe, so decorations on the area are
    // not converted by it. Parts of the ring beyond the map edge are left out.
    static void DarkArea(int cx, int cy, int ring)
    {
        for (int i = 0; i <= CSpiralOffsets::Last(ring); ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            if (g_cWorld.IsOnMap(cx + o.dx, cy + o.dy))
                SetDark(cx + o.dx, cy + o.dy);
        }
    }

    CZoviAI m_cZoviAI;
    CZoviDecoMgr m_cDeco;
    CZoviHomlingMgr m_cZoviHomlings;
    IDarkTribe* m_pSavedDark = nullptr;
};
