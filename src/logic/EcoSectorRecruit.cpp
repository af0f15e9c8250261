// Workers and specialists made from the sector's idle carriers: buildings
// order their worker, construction sites call diggers and builders, and the
// wishes for diggers, builders and specialists are met or undone one
// Homling at a time on tick phase 15. Recruitment never takes a carrier the
// carrier reserve holds back.
#include <algorithm>

#include "Pathing/Tiles.h"
#include "logic/EcoSector.h"
#include "logic/EconomyEntities.h"
#include "logic/IGameScriptManager.h"
#include "logic/IHomlingMgr.h"
#include "logic/IPileMgr.h"
#include "main/PlayerManager.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/PileTypes.h"

using EconomyEntities::Animated;

namespace {

constexpr int kTextNoHomling = 1547;
constexpr int kScriptEventChangeType = 18;
constexpr int kThief = 48;
constexpr int kStartUpWorkers = 5;
// Wishes are stored as int8_t, and this cap keeps a sum well below that type's limit of 127.
constexpr int kMaxWish = 99;

struct SToolWarning {
    int tool;
    int text;
    int exempt;  // the Homling type not warned for, 0 none
};

// The exempt type gets no text when its tool is missing: a lacking hammer is reported for other
// users of a hammer but not for a builder.
constexpr SToolWarning kToolWarnings[] = {
    {GOOD_AXE, 1550, 0},      {GOOD_HAMMER, 1549, EconomyTypes::kHomlingBuilder},
    {GOOD_PICKAXE, 1551, 0},  {GOOD_ROD, 1553, 0},
    {GOOD_SAW, 1552, 0},      {GOOD_SCYTHE, 1554, 0},
    {GOOD_SHOVEL, 1548, EconomyTypes::kHomlingDigger},
};

// The owner byte holds the race in its low four bits and the player in the high four: 0x23 is race
// 3 of player 2.
int RaceOf(const IEntity& e)
{
    return e.m_uOwner & 0x0F;
}

// Answers 0 both for a type that needs no tool and for one without info, so callers treat the two
// alike.
int ToolOf(int race, int type)
{
    const SHomlingInfo* info = g_pHomlingMgr ? g_pHomlingMgr->HomlingInfo(race, type) : nullptr;
    return info ? info->m_uToolGood : 0;
}

IHomling* UnitOf(int id)
{
    return HomlingOf(Animated(id));
}

void AttachToBuilding(int unit, int building)
{
    if (IHomling* h = UnitOf(unit))
        h->AttachToBuilding(building);
}

void Send(int unit, int type, int p2, int p3, int p4)
{
    if (IAnimatedEntity* e = Animated(unit))
        e->SetEvent(CEntityEvent(type, 0, p2, p3, p4));
}

void ScriptChangeType(int type)
{
    if (g_pScriptMgr && g_pScriptMgr->RequestCount(kScriptEventChangeType) > 0)
        g_pScriptMgr->SendGameEventCall(kScriptEventChangeType, 1, &type);
}

// Diggers and builders are left out, and other types are reported to the local player alone.
void WarnNoHomling(const IEntity& building, int type)
{
    if (type == EconomyTypes::kHomlingDigger || type == EconomyTypes::kHomlingBuilder)
        return;
    const int owner = building.m_uOwner >> 4;
    if (owner == CPlayerManager::m_iLocalPlayer)
        CTextMsgHandler::AddWarningMsg(kTextNoHomling, owner, building.X(), building.Y());
}

int NearestPile(int first, const IEntity& to)
{
    return g_pPileMgr ? g_pPileMgr->GetNearestPile(first, to.X(), to.Y()) : 0;
}

// The table ends at an entry with a negative slot; a type that is not in it gives -1, which
// callers must test before indexing.
int SlotOf(const SProductionMapEntry* map, int type)
{
    for (; map->m_iSlot >= 0; ++map)
        if (map->m_iType == type)
            return map->m_iSlot;
    return -1;
}

} // namespace

// Uses an idle unit that already has the type, so neither a carrier nor a tool is spent. The unit
// leaves the offer before it gets its orders, so that no other call can pick it.
int CEcoSector::CallWorker(int building, int type)
{
    const IAnimatedEntity* b = EconomyEntities::OfKind(building, EconomyEntities::kBuilding);
    if (!b)
        return 0;
    const int unit = GetNearestHomling(type, b->X(), b->Y());
    if (unit == 0)
        return 0;
    GetHomlingOutOfOffer(unit);
    AttachToBuilding(unit, building);
    Send(unit, EntityEventType::kGoToWork, building, 0, 0);
    return unit;
}

int CEcoSector::OrderWorker(int building, int type)
{
    const IAnimatedEntity* b = EconomyEntities::OfKind(building, EconomyEntities::kBuilding);
    // Types with a warrior type are refused here, before anything is reserved.
    if (!b || (g_pHomlingMgr && g_pHomlingMgr->HomlingWarriorType(type) != 0))
        return 0;
    if (const int worker = CallWorker(building, type))
        return worker;
    // Tested after CallWorker because an existing worker costs no carrier; from here on a carrier
    // would be used up.
    if (!CarrierForJobOrderAvailable(false)) {
        WarnNoHomling(*b, type);
        return 0;
    }
    const int tool = ToolOf(RaceOf(*b), type);
    if (tool != 0) {
        // The pile is chosen by its distance to the building, but the carrier below by its
        // distance to the pile, since it walks there first and then on to the building.
        const int source = NearestPile(GetGoodOffer(tool), *b);
        const IAnimatedEntity* pile = Animated(source);
        if (!pile) {
            if (m_uPlayer == CPlayerManager::m_iLocalPlayer)
                MissingToolWarning(tool, type, b->X(), b->Y(), b->m_uOwner >> 4);
            return 0;
        }
        // Success also binds the carrier to the tool pile, so the steps after it must follow
        // through to the event that sends it there.
        const int carrier = ReserveCarrierAt(*pile);
        if (carrier == 0)
            return 0;
        GetCarrierOutOfOfferAndSetNextHomlingType(carrier, type);
        AttachToBuilding(carrier, building);
        Send(carrier, EntityEventType::kFetchToolBecomeTypeAndWork, type, source, building);
        return carrier;
    }
    // Without a tool to fetch, the carrier goes straight to the building, so the one nearest to
    // the building is taken.
    const int carrier = GetNearestHomling(EconomyTypes::kHomlingCarrier, b->X(), b->Y());
    if (carrier == 0) {
        WarnNoHomling(*b, type);
        return 0;
    }
    GetCarrierOutOfOfferAndSetNextHomlingType(carrier, type);
    AttachToBuilding(carrier, building);
    Send(carrier, EntityEventType::kBecomeTypeAndWork, type, building, 0);
    return carrier;
}

// Answers the carrier's id, 0 when no carrier is idle, or -1 when its tool is lacking or the pile
// refuses the binding. For a type without a tool pile stays 0; after -1 it may hold an id that the
// caller must ignore. The carrier is still on offer on return.
int CEcoSector::ReserveRecruit(int type, int& pile)
{
    pile = 0;
    // Takes the head of the idle list, not the nearest carrier, as there is no building to be near
    // to.
    const int carrier = m_aIdleHead[EconomyTypes::kHomlingCarrier];
    IAnimatedEntity* c = Animated(carrier);
    if (!c)
        return 0;
    const int tool = ToolOf(RaceOf(*c), type);
    if (tool == 0)
        return carrier;
    pile = NearestPile(GetGoodOffer(tool), *c);
    if (pile == 0 || !g_pPileMgr->AttachAndIncAmountLeaving(pile, carrier, 1, kLeavingTarget))
        return -1;
    return carrier;
}

void CEcoSector::RecruitSpecialist()
{
    for (const SProductionMapEntry* e = g_vSpecialistProductionMap; e->m_iSlot >= 0; ++e) {
        const int type = e->m_iType;
        // A reference into the sector's wishes: the steps below count it towards 0, and what is
        // left of a positive wish waits for a later call.
        int8_t& wish = m_aSpecialistWishes[e->m_iSlot];
        if (wish < 0) {
            int unit = g_pHomlingMgr ? g_pHomlingMgr->GetFirstHomlingId(m_uPlayer, type) : 0;
            int steps = 0;
            // The step limit ends the walk even if the chain of units should run in a circle.
            while (unit != 0 && wish < 0 && steps++ < CMapObjectMgr::kTableSize) {
                IAnimatedEntity* u = Animated(unit);
                if (!u)
                    break;
                // Read before ChangeType, which may move the unit out of this type's chain.
                const int next = u->m_uClassValue2;
                IHomling* h = HomlingOf(u);
                // The chain spans all the player's sectors, so units standing elsewhere are passed
                // over, as are those not in the layer.
                if (h && !(u->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER) && CTiles::EcoSectorIdAt(u->WorldIdx()) == m_uId) {
                    h->ChangeType(EconomyTypes::kHomlingCarrier, true, false);
                    ++wish;
                }
                unit = next;
            }
            // What could not be undone is dropped: a wish of -3 with two units found here ends at
            // 0, not at -1.
            wish = 0;
            continue;
        }
        // Counts on a copy, because wish itself shrinks with each recruit; a wish of 3 can be met
        // in one call.
        for (int n = wish; n > 0; --n) {
            // Leaves the whole method, not just this type, since the later types would need a
            // carrier as well.
            if (!CarrierForJobOrderAvailable(false))
                return;
            int pile = 0;
            const int carrier = ReserveRecruit(type, pile);
            if (carrier == 0)
                continue;
            // With no tool to be had for this type, the next one is tried; it may need another
            // tool.
            if (carrier < 0)
                break;
            GetCarrierOutOfOfferAndSetNextHomlingType(carrier, type);
            // This type is changed on the spot: no pile is passed and nobody is counted as on the
            // way to a tool.
            if (type == kThief) {
                Send(carrier, EntityEventType::kBecomeType, type, 0, 0);
            } else {
                Send(carrier, EntityEventType::kFetchToolBecomeType, type, pile, 0);
                ChangeNrOfHomlingOnTheWayToTakeTool(type, 1);
            }
            ScriptChangeType(type);
            --wish;
        }
    }
}

// Unlike RecruitSpecialist, this moves each type by at most one unit per call, in either
// direction.
void CEcoSector::RecruitWorker()
{
    for (const SProductionMapEntry* e = g_vWorkerProductionMap; e->m_iSlot >= 0; ++e) {
        const int type = e->m_iType;
        int8_t& wish = m_aWorkerWishes[e->m_iSlot];
        if (wish > 0) {
            // This also puts off the negative wishes further down the table until a later call.
            if (!CarrierForJobOrderAvailable(false))
                return;
            int pile = 0;
            const int carrier = ReserveRecruit(type, pile);
            // Both failure answers leave the wish as it is, so the next call tries again.
            if (carrier <= 0)
                continue;
            GetCarrierOutOfOfferAndSetNextHomlingType(carrier, type);
            Send(carrier, EntityEventType::kFetchToolBecomeType, type, pile, 0);
            ScriptChangeType(type);
            --wish;
            ChangeNrOfWorkerOnTheWayToTakeTool(type, 1);
        } else if (wish < 0) {
            // Only idle units of this sector are turned back; while there is none, the negative
            // wish stays.
            const int unit = m_aIdleHead[type];
            IHomling* h = UnitOf(unit);
            if (!h)
                continue;
            // The idle lists are kept by type, so the unit has to leave its list while it still
            // has the old type.
            GetHomlingOutOfOffer(unit);
            h->ChangeType(EconomyTypes::kHomlingCarrier, true, false);
            wish = static_cast<int8_t>(std::min(wish + 1, kMaxWish));
        }
    }
}

void CEcoSector::OrderDiggerAndBuilderAtStartUp()
{
    // At least one carrier must be left after those on order and those in reserve.
    if (NrOfHomling(EconomyTypes::kHomlingCarrier) - m_uCarriersOnOrder - m_uCarrierReserve <= 0)
        return;
    auto wanted = [this](int type, int tool) {
        // Fills up to kStartUpWorkers, but no further than the tools on piles reach: with 2
        // builders and 2 hammers, 3 are missing and 2 are wished for; with 7 builders, none.
        const int have = NrOfHomling(type);
        const int n = have < kStartUpWorkers ? kStartUpWorkers - have : 0;
        return std::min(n, GetNumberOfGoods(tool, STATISTIC_GOOD_PILE));
    };
    const int builders = wanted(EconomyTypes::kHomlingBuilder, GOOD_HAMMER);
    const int diggers = wanted(EconomyTypes::kHomlingDigger, GOOD_SHOVEL);
    auto add = [this](int type, int n) {
        const int slot = SlotOf(g_vWorkerProductionMap, type);
        // Adds to a wish already there and caps the sum: 98 and 3 give 99.
        if (n != 0 && slot >= 0)
            m_aWorkerWishes[slot] = static_cast<int8_t>(std::min(m_aWorkerWishes[slot] + n, kMaxWish));
    };
    add(EconomyTypes::kHomlingBuilder, builders);
    add(EconomyTypes::kHomlingDigger, diggers);
}

void CEcoSector::MissingToolWarning(int tool, int type, int x, int y, int player)
{
    // The first row for the tool decides, even if its type is exempt; a tool without a row gives
    // no text.
    for (const SToolWarning& w : kToolWarnings)
        if (w.tool == tool) {
            if (w.exempt != type)
                CTextMsgHandler::AddWarningMsg(w.text, player, x, y);
            return;
        }
}
