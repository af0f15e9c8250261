#pragma once
// The economy world with the building writer's ports and marketplaces (six
// trade piles each instead of its two; the marketplace has no worker) and a
// donkey double: a scripted unit of type 60 that keeps its trip (job,
// departure, target, neutral mode and leg) and up to 16 goods in two slots,
// walks straight to the ensign of the building an event 10 names or of its
// target when told to go on, and tells the building of its arrival as the
// donkey role does.
#include <algorithm>

#include "WorkerWorld.h"
#include "mapobjects/BuildingRoles/CInternationalTrader.h"
#include "mapobjects/BuildingRoles/CTradingBuildingRole.h"
#include "mapobjects/BuildingRoles/ITradeDonkey.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Pile/CTradePileRole.h"
#include "mapobjects/VehicleServices.h"

class CDonkeyDouble : public CScriptedHomling, public ITradeDonkey {
public:
    static constexpr int kType = 60;
    static constexpr int kSlots = 2;
    static constexpr int kSlotCapacity = 8;

    CDonkeyDouble(int player, int x, int y) : CScriptedHomling(kType, player, x, y) { m_cRole.m_iRole = 20; }
    explicit CDonkeyDouble(IJ6Chunk& c) : CScriptedHomling(c)
    {
        for (int32_t* v : Fields())
            *v = LOAD_INT32(c);
    }
    static CPersistence* New(IJ6Chunk& c) { return new CDonkeyDouble(c); }
    static void Register()
    {
        if (!s_uDonkeyClassID)
            CPersistence::RegisterClassWhithId(s_uDonkeyClassID, &New, 0);
        TradeDonkeyOf() = [](int id) -> ITradeDonkey* { return dynamic_cast<CDonkeyDouble*>(CMapObjectMgr::GetEntity(id)); };
    }
    uint32_t ClassID() const override { return s_uDonkeyClassID; }
    void Store(IJ6Chunk& c) override
    {
        CScriptedHomling::Store(c);
        for (int32_t* v : Fields())
            SAVE_INT32(c, *v);
    }
    bool IsUnEmployed() override { return m_iTradeJob == 0; }
    void ConvertEventIntoGoal(CEntityEvent* e) override
    {
        if (e && e->m_iType == EntityEventType::kCarryGood)
            GoTo(e->m_iParam4);
    }
    void LogicUpdate() override
    {
        ProcessAllEvents();
        if (m_iWalkTo == 0)
            return;
        if (!StepStraight()) {
            RegisterForLogicUpdate(1);
            return;
        }
        const int b = m_iWalkTo;
        m_iWalkTo = 0;
        if (b > 0 && VehicleServices().Trading.VehicleArrived)
            VehicleServices().Trading.VehicleArrived(b, m_uId, CTradingBuildingRole::kDonkey);
    }

    // The trip.
    int GetJobType() const override { return m_iTradeJob; }
    void SetJobType(int job) override
    {
        m_iTradeJob = job;
        if (job == 0)
            m_uFlags |= ENTITY_FLAG_IDLE;
        else
            m_uFlags &= ~ENTITY_FLAG_IDLE;
    }
    int GetTargetBuildingID() const override { return m_iTarget; }
    void SetTargetBuildingID(int id) override { m_iTarget = id; }
    int GetDepartBuildingID() const override { return m_iDepart; }
    void SetDepartBuildingID(int id) override { m_iDepart = id; }
    void SetHomePlace() override { m_iHome = m_iPosition; }
    void SetNeutralTraderStatus(bool on) override
    {
        m_bNeutral = on ? 1 : 0;
        m_iLeg = on ? (m_iLeg == 1 ? 2 : 1) : 0;
    }
    bool IsNeutralTrader() const override { return m_bNeutral != 0; }
    int TradeLeg() const override { return m_iLeg; }
    void NextStep() override
    {
        if (m_iTradeJob == CTradingBuildingRole::JOB_DELIVER)
            GoTo(m_iTarget);
    }
    void TryToGoHome() override
    {
        m_iTarget = m_iDepart = 0;
        SetJobType(0);
        m_bNeutral = 0;
        m_iLeg = 0;
        m_iGoal = m_iHome;
        m_iWalkTo = -1;
        RegisterForLogicUpdate(1);
    }
    void GoToHomeTradingBuilding() override { GoTo(m_iDepart); }
    void DepartBuildingDestroyed() override { m_iDepart = 0; }
    void TargetBuildingDestroyed() override { TryToGoHome(); }
    using IHomling::SetFree;
    void SetFree() override { TryToGoHome(); }
    int AddGood(int good, int n) override
    {
        for (int i = 0; i < kSlots && n > 0; ++i)
            if (m_aGood[i] == good || m_aGood[i] == 0) {
                const int k = std::min(n, kSlotCapacity - m_aAmount[i]);
                m_aGood[i] = good;
                m_aAmount[i] += k;
                n -= k;
            }
        return n;
    }
    int RemoveGood(int good, int n) override
    {
        for (int i = 0; i < kSlots && n > 0; ++i)
            if (m_aGood[i] == good) {
                const int k = std::min(n, m_aAmount[i]);
                m_aAmount[i] -= k;
                n -= k;
                if (m_aAmount[i] == 0)
                    m_aGood[i] = 0;
            }
        return n;
    }
    int GetGoodAmount(int good) const override
    {
        int n = 0;
        for (int i = 0; i < kSlots; ++i)
            n += m_aGood[i] == good ? m_aAmount[i] : 0;
        return n;
    }
    bool IsSpaceAvailable(int good) const override
    {
        for (int i = 0; i < kSlots; ++i)
            if (m_aGood[i] == 0 || (m_aGood[i] == good && m_aAmount[i] < kSlotCapacity))
                return true;
        return false;
    }
    bool IsFull() const override
    {
        return std::all_of(std::begin(m_aAmount), std::end(m_aAmount), [](int32_t a) { return a >= kSlotCapacity; });
    }
    int Load() const { return m_aAmount[0] + m_aAmount[1]; }

    int32_t m_iTradeJob = 0;
    int32_t m_iTarget = 0;
    int32_t m_iDepart = 0;
    int32_t m_iHome = 0;
    int32_t m_iLeg = 0;
    int32_t m_bNeutral = 0;
    int32_t m_iWalkTo = 0;  // a building, -1 home, 0 standing
    int32_t m_aGood[kSlots] = {};
    int32_t m_aAmount[kSlots] = {};
    static inline uint32_t s_uDonkeyClassID = 0;

private:
    // One element a step straight to the goal, over any owner's land (a
    // donkey of a trade goes to the partner's marketplace); true on it.
    bool StepStraight()
    {
        const int gx = m_iGoal & 0xFFFF, gy = static_cast<int>(static_cast<uint32_t>(m_iGoal) >> 16);
        if (m_iPosition == m_iGoal)
            return true;
        const int x = X() + (gx > X()) - (gx < X()), y = Y() + (gy > Y()) - (gy < Y());
        RemoveFromMapObjectLayer();
        PlaceInMapObjectLayer(x | y << 16);
        return m_iPosition == m_iGoal;
    }
    void GoTo(int building)
    {
        const CBuilding* b = CBuildingMgr::GetBuilding(building);
        if (!b)
            return;
        m_iWalkTo = building;
        m_iGoal = b->m_iEnsignPos;
        RegisterForLogicUpdate(1);
    }
    std::vector<int32_t*> Fields()
    {
        return {&m_iTradeJob, &m_iTarget, &m_iDepart, &m_iHome, &m_iLeg, &m_bNeutral, &m_iWalkTo,
                &m_aGood[0],  &m_aGood[1], &m_aAmount[0], &m_aAmount[1]};
    }
};

class TradingWorld : public WorkerWorld {
protected:
    static constexpr int kPiles = 6;

    void SetUp() override
    {
        CInternationalTrader::Free();
        WorkerWorld::SetUp();
        // After the class registry's own classes have their ids.
        CDonkeyDouble::Register();
    }
    void TearDown() override
    {
        CInternationalTrader::Free();
        TradeDonkeyOf() = nullptr;
        WorkerWorld::TearDown();
    }
    // The writer's marketplace and port with six trade piles each.
    void Records() override
    {
        std::initializer_list<SPileDef> piles = {{0, 4, -2, 5}, {0, 4, -1, 5}, {0, 4, 0, 5},
                                                 {0, 4, 1, 5},  {0, 4, 2, 5},  {0, 4, 3, 5}};
        Piles(BUILDING_MARKETPLACE, piles);
        Piles(BUILDING_PORT, piles);
    }
    CBuilding* Market(int x, int y, int player = 1) { return Finished(x, y, BUILDING_MARKETPLACE, player); }
    CBuilding* Port(int x, int y, int player = 1) { return Finished(x, y, BUILDING_PORT, player); }
    static CTradingBuildingRole& TradeOf(CBuilding* b) { return dynamic_cast<CTradingBuildingRole&>(*b->Role()); }
    static CPile* PileOf(CBuilding* b, int i) { return CPileMgr::PileAt(TradeOf(b).m_vPiles[static_cast<size_t>(i)]); }
    static CTradePileRole& PileRole(CPile* p) { return dynamic_cast<CTradePileRole&>(*p->Role()); }
    // Pile i of the building holding n goods of the good as the given type.
    static CPile* Fill(CBuilding* b, int i, int good, int n, int type)
    {
        CPile* p = PileOf(b, i);
        p->m_uGood = static_cast<uint8_t>(good);
        PileRole(p).SetTradeRoleType(type);
        if (n > 0)
            p->IncreaseUnforeseen(n);
        return p;
    }
    // A donkey of the player the transport search finds.
    CDonkeyDouble* Donkey(int x, int y, int player = 1)
    {
        auto* d = new CDonkeyDouble(player, x, y);
        m_cHomlings.m_mFirst[{player, CDonkeyDouble::kType}] = d->m_uId;
        return d;
    }
};
