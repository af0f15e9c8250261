// The roles of carriers, diggers, builders, house workers, fleeing units,
// fighters, priests, thieves, specialists and servants as records and as
// the role factory hands them out.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "baselib/ClassRegistry.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "mapobjects/Cart.h"
#include "mapobjects/Catapult.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/VehicleProperties.h"
#include "mapobjects/Homling/HomlingRoleFactory.h"
#include "mapobjects/Homling/roles/BuilderRole.h"
#include "mapobjects/Homling/roles/CarrierRole.h"
#include "mapobjects/Homling/roles/DiggerRole.h"
#include "mapobjects/Homling/roles/DonkeyRole.h"
#include "mapobjects/Homling/roles/DoorRole.h"
#include "mapobjects/Homling/roles/FleeRole.h"
#include "mapobjects/Homling/roles/FreeWorkerRole.h"
#include "mapobjects/Homling/roles/HouseWorkerRole.h"
#include "mapobjects/Homling/roles/HunterRole.h"
#include "mapobjects/Homling/roles/PriestRole.h"
#include "mapobjects/Homling/roles/SaboteurRole.h"
#include "mapobjects/Homling/roles/ShamanRole.h"
#include "mapobjects/Homling/roles/SoldierRole.h"
#include "mapobjects/Homling/roles/SquadLeaderRole.h"
#include "mapobjects/Homling/roles/ThiefRole.h"
#include "mapobjects/Homling/roles/TowerSoldierRole.h"
// Specialists and the Zovi Vurud's servants.
#include "mapobjects/Homling/roles/DarkGardenerRole.h"
#include "mapobjects/Homling/roles/GardenerRole.h"
#include "mapobjects/Homling/roles/GeologistRole.h"
#include "mapobjects/Homling/roles/MushroomFarmerRole.h"
#include "mapobjects/Homling/roles/PioneerRole.h"
#include "mapobjects/Homling/roles/SlaveRole.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "support/SavedBytes.h"
#include "Utils/OperatorNewCount.h"
#include "world/SpiralOffsets.h"
#include "world/Y16X16.h"
#include "HomlingTestSupport.h"

namespace {

// Creates the role from its stored bytes, the class being found through the registry, so
// RegisterClasses() has to run first. The caller owns the result. A version word the role does not
// accept surfaces here as CJ6InvalidMapException.
std::unique_ptr<IHomlingRole> Reload(const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return std::unique_ptr<IHomlingRole>(CPersistence::NewAs<IHomlingRole>(in));
}

// Builds one step of a task list. The coordinates go into 16-bit fields, and job and frame count
// get fixed values other than zero so that the step is not blank.
CEntityTask Step(int kind, int x, int y)
{
    CEntityTask t;
    t.m_uKind = static_cast<uint8_t>(kind);
    t.m_uParam1 = static_cast<uint16_t>(x);
    t.m_uParam2 = static_cast<uint16_t>(y);
    t.m_uGfxJob = 229;
    t.m_uFrameCount = 8;
    return t;
}

// A soldier's fields as a loaded record holds them, mid-route and
// mid-attack; the subclasses' own fields on top.
template <class Role>
Role* Fighter()
{
    // The caller owns the returned role. Role has to carry the soldier's fields; callers then
    // overwrite what differs, as the squad leader does with m_uGroupFlags.
    auto* r = new Role();
    r->m_iWarriorDestination = Y16X16::Pack(20, 12);
    r->m_iWarriorWalkFlags = CWarriorBehavior::ORDER_ATTACK_MOVE | 1;
    r->m_lRoute = {Step(CEntityTask::GO_TO_POS, 10, 10), Step(CEntityTask::GO_TO_POS, 20, 12),
                   Step(CEntityTask::WAIT, 1, 0)};
    // The position is one ahead of the step being carried out: 2 means the second of the three
    // steps.
    r->m_uRoutePosition = 2;  // on the second step
    r->m_uPendingFlag = 1;
    r->m_uWarriorState = CWarriorBehavior::STATE_ATTACK_MOVE;
    r->m_uWarriorTarget = 77;
    r->m_uNextScanTick = 1234;
    r->m_uGroupFlags = 0x802;
    return r;
}

// Measures a stored step instead of naming its size, so the expected record lengths follow the
// task's format. It relies on a blank step taking as many bytes as a filled one.
size_t StepBytes()
{
    CEntityTask t;
    return Stored(t).size();
}

// Each role's record: filled, stored, read back equal; its own version
// word, found from the record's end, refused when changed (below the
// oldest version read and above the newest).
// A donkey half way through a neutral trade with ammunition on its way.
CDonkeyRole* Donkey()
{
    // The caller owns the role. The fields that later versions added (m_bNeutral, m_iUnloaded,
    // m_iNeutralState, m_bGoingHome) are all nonzero, so the test of older records can tell a
    // value that was read from a default of 0.
    auto* r = new CDonkeyRole();
    r->m_uPrevTaskKind = CEntityTask::GO;
    r->m_bGoToTarget = 1;
    r->m_iOwnId = 77;
    r->m_iTargetBuilding = 300;
    r->m_iDepartBuilding = 301;
    r->m_iJobType = CDonkeyRole::JOB_TRAVEL;
    r->m_aSlots[0] = {GOOD_BOARD, 8, 0};
    r->m_aSlots[1] = {GOOD_STONE, 3, 1};
    r->m_bNeutral = 1;
    r->m_iUnloaded = 5;
    r->m_iNeutralState = 2;
    r->m_bGoingHome = 1;
    return r;
}
// Flags, ids, job, vehicle amount, vehicle good, pile and vehicle, the
// slots, then the fields of versions 2 to 5.
constexpr size_t kDonkeyBytes = 4 + 6 * 4 + 1 + 2 * 2 + 6 * 4 + 1 + 4 + 4 + 1;

TEST(HomlingRolesTest, RecordsRoundTripAndRefuseOtherVersions)
{
    struct SCase {
        const char* role;
        std::function<IHomlingRole*()> make;
        // Must match the record exactly, because the version word is located by counting back from
        // the end. A field added to a role's record needs its size added here.
        size_t ownBytes;  // behind the version word
        uint32_t version;
        // Names the lowest version the role still reads. The value just below it has to be
        // refused; with 0, the value just below the current version is.
        uint32_t oldest = 0;  // 0: the version only
    };
    // Loading creates roles by their registered class, so this comes before any Reload().
    RegisterClasses();
    // Destination, walk flags, the route, its position, the pending and
    // on-route bytes and the warrior state.
    const size_t soldierBytes = 4 + 4 + 4 + 3 * StepBytes() + 1 + 1 + 1 + 8;
    // Each maker sets recognisable values in the role's own fields. ownBytes counts only what
    // follows the last version word, so for subclasses of the soldier the soldier's part in front
    // of it is left out; the flee, shaman and door roles add nothing and have 0.
    const SCase cases[] = {
        {"carrier",
         [] {
             auto* r = new CCarrierRole();
             r->m_uCarriedGood = 7;
             r->m_uNextType = 12;
             r->m_uSourcePile = 300;
             r->m_uDestinationPile = 301;
             r->m_uSourcePile3 = 303;
             r->m_uIdleCounter = 41;
             return r;
         },
         14, CCarrierRole::kVersion},
        {"digger",
         [] {
             auto* r = new CDiggerRole();
             r->m_uTargetHeight = 33;
             r->m_uWorking = 1;
             return r;
         },
         3, CDiggerRole::kVersion},
        {"builder",
         [] {
             auto* r = new CBuilderRole();
             r->m_uSiteDirection = 4;
             r->m_uWorking = 1;
             return r;
         },
         2, CBuilderRole::kVersion},
        {"house worker",
         [] {
             // Two floats of four bytes each make the 8 own bytes.
             auto* r = new CHouseWorkerRole();
             r->m_fStepX = 1.75f;
             r->m_fStepY = -0.5f;
             return r;
         },
         8, CHouseWorkerRole::kVersion},
        {"flee", [] { return new CFleeRole(); }, 0, CFleeRole::kVersion},
        {"free worker",
         [] {
             auto* r = new CFreeWorkerRole();
             r->m_uCarriedGood = 3;
             r->m_uWorkingOnTarget = 1;
             r->m_fStepX = -2.5f;
             r->m_fStepY = 0.25f;
             r->m_uPlantType = 209;
             return r;
         },
         12, CFreeWorkerRole::kVersion},
        {"hunter",
         [] {
             auto* r = new CHunterRole();
             r->m_iCarriedGood = 24;
             return r;
         },
         1, CHunterRole::kVersion},
        {"soldier", [] { return Fighter<CSoldierRole>(); }, soldierBytes, CSoldierRole::kVersion, 1},
        {"squad leader",
         [] {
             // The 16 own bytes are four values of four bytes: the command tick, the reserved
             // value, the last group destination and the anchor. The anchor comes last, which is
             // why a version 2 record is the same one cut by 4 bytes.
             auto* r = Fighter<CSquadLeaderRole>();
             r->m_uGroupFlags = 1 << 12 | 2;
             r->m_uNextCommandTick = 1045;
             r->m_iReserved = -3;
             r->m_iLastGroupDestination = Y16X16::Pack(22, 14);
             r->m_iAnchor = Y16X16::Pack(19, 12);
             return r;
         },
         16, CSquadLeaderRole::kLeaderVersion, 2},
        {"saboteur",
         [] {
             // Only the next masquerade check is the saboteur's own, 4 bytes behind the soldier's
             // record.
             auto* r = Fighter<CSaboteurRole>();
             r->m_iNextMasqueradeCheck = 1015;
             return r;
         },
         4, CSaboteurRole::kSaboteurVersion},
        {"shaman", [] { return Fighter<CShamanRole>(); }, 0, CShamanRole::kShamanVersion},
        {"priest",
         [] {
             auto* r = new CPriestRole();
             r->m_iSelectedSpell = 5;
             r->m_iDestination = Y16X16::Pack(40, 56);
             r->m_lTasks = {Step(CEntityTask::GO_TO_TARGET, 0, 0), Step(CEntityTask::WORK, 0, 0)};
             return r;
         },
         4 + 4 + 2 * StepBytes(), CPriestRole::kVersion},
        {"thief",
         [] {
             // The own bytes are the good (1), the number of steps (4), two steps, the list
             // position (1) and the next check (4). Version 1 ended with the list position.
             auto* r = new CThiefRole();
             r->m_uCarriedGood = GOOD_BOARD;
             r->m_lTasks = {Step(CEntityTask::GO_TO_POS, 3, 4), Step(CEntityTask::GET_GOOD, 0, 0)};
             r->m_uListPosition = 1;
             r->m_iNextMasqueradeCheck = 1020;
             return r;
         },
         1 + 4 + 2 * StepBytes() + 1 + 4, CThiefRole::kVersion, 1},
        // Specialists and servants (empty private lists: a count and an index).
        {"geologist",
         [] {
             // An empty list still stores its count (4) and index (1); the five search values of
             // four bytes follow, 25 bytes in all. The group flags set here are not among these
             // own bytes.
             auto* r = new CGeologistRole();
             r->m_iSearchCenterX = 12, r->m_iSearchCenterY = 13, r->m_iFailedSearches = 4;
             r->m_iSpiralStart = 256, r->m_iSearchStep = 5, r->m_uGroupFlags = 0x801;
             return r;
         },
         4 + 1 + 5 * 4, CGeologistRole::kVersion},
        {"pioneer",
         [] {
             // A centre of -1 checks that negative coordinates survive. Here the four search
             // values come before the empty list, the other way round from the geologist, though
             // the length alone would not show it.
             auto* r = new CPioneerRole();
             r->m_iSearchCenterX = -1, r->m_iSearchCenterY = 40, r->m_iFailedSearches = 28, r->m_iSpiralStart = 96;
             return r;
         },
         4 * 4 + 4 + 1, CPioneerRole::kVersion},
        {"gardener",
         [] {
             // Six values of four bytes follow the empty list: search centre, reserved place,
             // failed searches and spiral start.
             auto* r = new CGardenerRole();
             r->m_iSearchCenterX = 3, r->m_iSearchCenterY = 4, r->m_iReservedX = 5, r->m_iReservedY = 6;
             r->m_iFailedSearches = 7, r->m_iSpiralStart = 48;
             return r;
         },
         4 + 1 + 6 * 4, CGardenerRole::kVersion},
        {"dark gardener",
         [] {
             auto* r = new CDarkGardenerRole();
             r->m_iSearchCenterX = 30, r->m_iSearchCenterY = 31, r->m_iReservedX = 32, r->m_iReservedY = 33;
             r->m_iFailedSearches = 56, r->m_iSpiralStart = 640;
             return r;
         },
         4 + 1 + 6 * 4, CDarkGardenerRole::kVersion},
        {"mushroom farmer",
         [] {
             auto* r = new CMushroomFarmerRole();
             r->m_iPlantType = 214;
             return r;
         },
         4, CMushroomFarmerRole::kVersion},
        {"slave",
         [] {
             // Work place and search index, three values of four bytes.
             auto* r = new CSlaveRole();
             r->m_iWorkX = 17, r->m_iWorkY = 18, r->m_iSearchIndex = 33;
             return r;
         },
         3 * 4, CSlaveRole::kVersion},
        // Towers and trade.
        {"tower soldier",
         [] {
             auto* r = new CTowerSoldier();
             r->SetTowerInfo(4, CTowerSoldier::POSITION_WINDOW, 5);
             r->m_uNextDamage = 6;
             r->m_iLastFight = 1234;
             return r;
         },
         4 + 4, CTowerSoldier::kVersion},
        {"door", [] { return new CDoorRole(); }, 0, CDoorRole::kVersion},
        {"donkey", [] { return Donkey(); }, kDonkeyBytes, CDonkeyRole::kVersion, 1},
    };
    for (const SCase& c : cases) {
        std::unique_ptr<IHomlingRole> role(c.make());
        const std::vector<uint8_t> bytes = Stored(*role);
        std::unique_ptr<IHomlingRole> back = Reload(bytes);
        ASSERT_NE(back, nullptr) << c.role;
        EXPECT_EQ(back->ClassID(), role->ClassID()) << c.role;
        EXPECT_EQ(back->GetHomlingRole(), role->GetHomlingRole()) << c.role;
        // Storing the loaded role again and comparing bytes covers each stored field without
        // naming it: a value that is written but not read back would differ, unless its default
        // happens to be the same.
        EXPECT_EQ(Stored(*back), bytes) << c.role;
        // Guards the subtraction below, which is unsigned and would wrap on a record that is too
        // short.
        ASSERT_GE(bytes.size(), c.ownBytes + 4) << c.role;
        // The version word sits directly in front of the role's own bytes. For the digger, with 3
        // own bytes, it starts 7 bytes before the end.
        const size_t at = bytes.size() - c.ownBytes - 4;
        EXPECT_EQ(ByteOrder::GetLE32(&bytes[at]), c.version) << c.role;
        // Tries one version too old and one too new. For the squad leader, whose oldest is 2,
        // these are 1 and kLeaderVersion + 1.
        for (uint32_t other : {(c.oldest ? c.oldest : c.version) - 1, c.version + 1}) {
            // A fresh copy each time, so the version word is the only thing wrong with the record.
            std::vector<uint8_t> bad = bytes;
            PutLE32(bad, at, other);
            EXPECT_THROW(Reload(bad), CJ6InvalidMapException) << c.role << " version " << other;
        }
    }
}

// The older records the roles still read: the newer fields cut off the
// end and the version word set back; what they lack takes its default.
TEST(HomlingRolesTest, OlderRecordsLoadWithoutTheirLaterFields)
{
    RegisterClasses();
    struct SCase {
        const char* role;
        std::function<IHomlingRole*()> make;
        // Works only because later versions append their fields: cutting the end off a current
        // record gives an older one.
        size_t cut;        // bytes the later version added at the end
        size_t ownBytes;   // behind the version word in the older record
        uint32_t version;  // the older one
        std::function<void(IHomlingRole&)> check;
    };
    // The soldier's 9 bytes are the last 1 + 8 of the current record. The leader loses its 4-byte
    // anchor and keeps 12 of 16 bytes. The thief loses its 4-byte check tick; its list is empty
    // here, so 1 + 4 + 1 bytes remain.
    const SCase cases[] = {
        {"soldier v1", [] { return Fighter<CSoldierRole>(); }, 9, 4 + 4 + 4 + 3 * StepBytes() + 1 + 1, 1,
         [](IHomlingRole& r) {
             auto& s = static_cast<CSoldierRole&>(r);
             EXPECT_EQ(s.m_lRoute.size(), 3u);
             // Fighter() had set position 2, so the 0 comes from loading the old version and not
             // from the record.
             EXPECT_EQ(s.m_uRoutePosition, 0) << "the order restarts";
             EXPECT_EQ(s.m_uPendingFlag, 1);
             EXPECT_EQ(s.m_iWarriorDestination, Y16X16::Pack(20, 12));
         }},
        {"squad leader v2",
         [] {
             // A real anchor is set first, so that -1 after loading can only be the default for a
             // record without one.
             auto* r = Fighter<CSquadLeaderRole>();
             r->m_iAnchor = Y16X16::Pack(19, 12);
             r->m_uNextCommandTick = 1045;
             return r;
         },
         4, 12, 2,
         [](IHomlingRole& r) {
             auto& l = static_cast<CSquadLeaderRole&>(r);
             EXPECT_EQ(l.m_iAnchor, -1) << "unanchored";
             EXPECT_EQ(l.m_uNextCommandTick, 1045u);
         }},
        {"thief v1",
         [] {
             auto* r = new CThiefRole();
             r->m_uCarriedGood = GOOD_BOARD;
             r->m_iNextMasqueradeCheck = 1020;
             return r;
         },
         4, 1 + 4 + 1, 1,
         [](IHomlingRole& r) {
             auto& t = static_cast<CThiefRole&>(r);
             EXPECT_EQ(t.m_uCarriedGood, GOOD_BOARD);
             EXPECT_EQ(t.m_iNextMasqueradeCheck, 0) << "checks at its first update";
         }},
    };
    // Each older donkey record lacks the fields of the later versions.
    struct SDonkeyCase {
        // The cuts add up from the end: version 5 added 1 byte, version 4 added 4, version 3 added
        // 4 and version 2 added 1. Going back to version 4, 3, 2 or 1 therefore removes 1, 5, 9 or
        // 10 bytes.
        uint32_t version;
        size_t cut;
    };
    for (const SDonkeyCase d : {SDonkeyCase{4, 1}, SDonkeyCase{3, 5}, SDonkeyCase{2, 9}, SDonkeyCase{1, 10}}) {
        std::unique_ptr<IHomlingRole> role(Donkey());
        std::vector<uint8_t> bytes = Stored(*role);
        bytes.resize(bytes.size() - d.cut);
        // Counted on the shortened record. For version 3, 67 - 5 = 62 own bytes remain, so the
        // version word starts 66 bytes before the end.
        PutLE32(bytes, bytes.size() - (kDonkeyBytes - d.cut) - 4, d.version);
        std::unique_ptr<IHomlingRole> back = Reload(bytes);
        ASSERT_NE(back, nullptr) << d.version;
        const auto& r = static_cast<CDonkeyRole&>(*back);
        // The slots and the target building are in the record since version 1 and have to survive
        // every cut.
        EXPECT_EQ(r.m_aSlots[1].m_iAmount, 3) << d.version;
        EXPECT_EQ(r.m_iTargetBuilding, 300) << d.version;
        EXPECT_EQ(r.m_bGoingHome, 0) << d.version;
        // Each later field is read from the version that brought it and is 0 before that: the
        // neutral state from 4, the unloaded amount from 3 and the neutral flag from 2.
        EXPECT_EQ(r.m_iNeutralState, d.version >= 4 ? 2 : 0) << d.version;
        EXPECT_EQ(r.m_iUnloaded, d.version >= 3 ? 5 : 0) << d.version;
        EXPECT_EQ(r.m_bNeutral, d.version >= 2 ? 1 : 0) << d.version;
    }
    for (const SCase& c : cases) {
        std::unique_ptr<IHomlingRole> role(c.make());
        std::vector<uint8_t> bytes = Stored(*role);
        // Makes sure that something remains in front of the version word after the cut, so neither
        // the resize nor the offset below can wrap.
        ASSERT_GT(bytes.size(), c.cut + c.ownBytes + 4) << c.role;
        bytes.resize(bytes.size() - c.cut);
        PutLE32(bytes, bytes.size() - c.ownBytes - 4, c.version);
        std::unique_ptr<IHomlingRole> back = Reload(bytes);
        ASSERT_NE(back, nullptr) << c.role;
        c.check(*back);
    }
}

TEST(HomlingRolesTest, ACarriersIdleThresholdLiesInThreeToSixHundred)
{
    // The roles below are built with game data of the test's own in place. The earlier pointer is
    // put back before the checks, so a failing check cannot leave the global pointing at a dead
    // local.
    CGameData data{CGameType()};
    CGameData* const saved = g_pGameData;
    g_pGameData = &data;
    // Both start outside the expected range on the wrong side, so the first role replaces them.
    int lowest = 1000, highest = 0;
    // Each new role draws its own threshold. The ten lowest values are a thirtieth of the range,
    // so with an even draw 2000 roles miss them with a chance of (29/30)^2000, which is
    // practically nil; the same holds for the top ten.
    for (int i = 0; i < 2000; ++i) {
        const CCarrierRole r;
        lowest = std::min<int>(lowest, r.m_uIdleThreshold);
        highest = std::max<int>(highest, r.m_uIdleThreshold);
    }
    g_pGameData = saved;
    EXPECT_GE(lowest, 300);
    EXPECT_LE(highest, 599);
    EXPECT_LT(lowest, 310) << "the whole range is drawn";
    EXPECT_GT(highest, 589);
}

TEST(HomlingRolesTest, TheFactoryHandsOutTheRolesOfTheirIds)
{
    const int ids[] = {IHomlingRole::CARRIER_ROLE, IHomlingRole::DIGGER_ROLE, IHomlingRole::BUILDER_ROLE,
                       IHomlingRole::HOUSE_WORKER_ROLE, IHomlingRole::FLEE_ROLE, IHomlingRole::FREE_WORKER_ROLE,
                       IHomlingRole::HUNTER_ROLE,
                       // The fighters.
                       IHomlingRole::SOLDIER_ROLE, IHomlingRole::SQUAD_LEADER_ROLE, IHomlingRole::SABOTEUR_ROLE,
                       IHomlingRole::SHAMAN_ROLE, IHomlingRole::PRIEST_ROLE, IHomlingRole::THIEF_ROLE,
                       // Specialists and servants.
                       IHomlingRole::PIONEER_ROLE, IHomlingRole::GEOLOGIST_ROLE, IHomlingRole::GARDENER_ROLE,
                       IHomlingRole::DARK_GARDENER_ROLE, IHomlingRole::MUSHROOMFARMER_ROLE, IHomlingRole::SLAVE_ROLE,
                       // Towers and trade.
                       IHomlingRole::TOWER_SOLDIER_ROLE, IHomlingRole::DOOR_ROLE, IHomlingRole::DONKEY_ROLE};
    // The factory's table is shared by the whole program. The entries are kept here and put back
    // at the end, so later tests find what was installed before.
    std::vector<CHomlingRoleFactory::SEntry> saved;
    for (int id : ids)
        saved.push_back(CHomlingRoleFactory::Entry(id));
    InstallHomlingRoles();
    for (int id : ids) {
        // Each role is destroyed at the end of its pass, which returns one block of every kind
        // used here before the counting starts.
        std::unique_ptr<IHomlingRole> role(CHomlingRoleFactory::Create(id));
        ASSERT_NE(role, nullptr) << id;
        EXPECT_EQ(role->GetHomlingRole(), id);
    }
    // From the role pool, not the heap: blocks freed above are reused.
    const uint64_t before = OperatorNewCount();
    // Each temporary pointer frees its role at the end of the statement, so one block per role is
    // enough for all three rounds. Nothing else in the loop may allocate, or the count would rise
    // for another reason.
    for (int round = 0; round < 3; ++round)
        for (int id : ids)
            std::unique_ptr<IHomlingRole>(CHomlingRoleFactory::Create(id));
    EXPECT_EQ(OperatorNewCount(), before);
    for (size_t i = 0; i < saved.size(); ++i)
        CHomlingRoleFactory::Set(ids[i], saved[i]);
}

// The game's own roles in the running world.
class RealRolesTest : public HomlingWorldTest {
protected:
    static constexpr int kGood = 3;
    static constexpr int kComeList = 92;  // a carrier's check-in list
    // The real roles are installed after the base fixture has built the world and before a test
    // makes its first unit, so every unit gets one of them.
    void SetUp() override
    {
        HomlingWorldTest::SetUp();
        InstallHomlingRoles();
    }
    // The carrier's list of the id holds the one task (every race).
    void List(int id, const CEntityTask& task)
    {
        // The job table holds plain pointers, and m_vLists owns the lists. Each list is allocated
        // by itself, so its address holds while the vector grows. Calling this again for the same
        // id redirects the table to the new list.
        m_vLists.push_back(std::make_unique<CEntityToDoListMgr::TaskList>(1, task));
        for (int race = 0; race < CHomlingMgr::kRaces; ++race)
            m_pJobs->m_pJobLists[race][id] = m_vLists.back().get();
    }
    void TearDown() override
    {
        // The order matters: the table first forgets the lists, then the base fixture takes the
        // world down, and only then are the lists freed. Only the four ids named here are cleared;
        // a test that lists another id has to reset it itself.
        for (int race = 0; race < CHomlingMgr::kRaces; ++race)
            for (int id : {CCarrierRole::kFetchToolList, CCarrierRole::kTransportList, CCarrierRole::kVehicleList, kComeList})
                m_pJobs->m_pJobLists[race][id] = nullptr;
        HomlingWorldTest::TearDown();
        m_vLists.clear();
    }
    // The cast is unchecked, so the unit has to have a carrier role. The reference ends with that
    // role: a change of type gives the unit a new one.
    static CCarrierRole& Carrier(CHomling& u) { return *static_cast<CCarrierRole*>(u.Role()); }
    // Duration and frame count are stored as bytes and must stay below 256.
    static CEntityTask Task(int kind, int duration = 0, int frames = 0)
    {
        CEntityTask t;
        t.m_uKind = static_cast<uint8_t>(kind);
        t.m_uDuration = static_cast<uint8_t>(duration);
        t.m_uFrameCount = static_cast<uint8_t>(frames);
        return t;
    }

    // A ready cart turned into a foundation cart as its conversion leaves
    // it, needing the crew and goods given and none ordered yet.
    CCart* FoundationCart(int x, int y, int carriers, std::initializer_list<CCart::CFoundationCardCargo> cargo)
    {
        // The defaults are set before the vehicle is added. The dynamic_cast turns a failed or
        // different vehicle into null, which the tests check before using the cart.
        CVehicleInfoMgr::SetDefaults();
        auto* cart = dynamic_cast<CCart*>(CMapObjectMgr::GetEntity(g_cVehicleMgr.AddVehicle(x, y, 1, VEHICLE_CART, 0, false)));
        if (!cart)
            return nullptr;
        cart->m_bFoundation = 1;
        cart->m_uCarriersToOrder = static_cast<uint8_t>(carriers);
        cart->m_vFoundationCargo = cargo;
        cart->m_uFlags |= ENTITY_FLAG_TARGET_BITS;
        return cart;
    }

    std::vector<std::unique_ptr<CEntityToDoListMgr::TaskList>> m_vLists;
};

// The cart calls a carrier (event 24): it heads for the cart's meeting
// point bound to the cart; the cart turned back withdraws the call (event
// 9): the carrier is idle and unbound again.
TEST_F(RealRolesTest, ACarrierCalledByAFoundationCartComesAndIsLetGoWhenTheCartTurnsBack)
{
    // A work step of 50 keeps the list running while the test looks at it.
    List(kComeList, Task(CEntityTask::WORK, 50));
    for (int race = 0; race < CHomlingMgr::kRaces; ++race)
        CHomlingMgr::m_vHomlingInfos[race][kCarrier].m_vJobLists = {kComeList};
    CCart* cart = FoundationCart(20, 20, 1, {});
    ASSERT_TRUE(cart);
    CHomling* u = Make(kCarrier, 26, 20);
    ASSERT_TRUE(u);
    // Set by hand so that the check below sees the call take it away.
    u->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
    ASSERT_EQ(cart->OnRequestHomlings(), 1);
    ASSERT_EQ(cart->m_vRidingUnits.size(), 1u);
    ASSERT_EQ(cart->m_vRidingUnits[0].m_iId, u->m_uId);
    // The cart has booked the carrier already; the carrier itself acts on the call in its own
    // update.
    u->LogicUpdate();
    CCarrierRole& r = Carrier(*u);
    const int meeting = cart->GetMeetingPointXY(ENTITY_KIND_HOMLING, u->m_uId);
    // Without this, a carrier with no destination would match a cart with no meeting point, 0
    // against 0.
    ASSERT_NE(meeting, 0);
    EXPECT_EQ(u->m_iJobListId, kComeList);
    EXPECT_EQ(r.m_iDestination, meeting);
    EXPECT_EQ(r.m_uBuilding, cart->m_uId) << "bound to the cart";
    EXPECT_FALSE(u->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE);

    ASSERT_EQ(cart->CreateNormalCart(), 1);
    u->LogicUpdate();
    // A waiting unit runs the list whose id is its own type.
    EXPECT_EQ(u->m_iJobListId, kCarrier) << "waiting";
    EXPECT_EQ(r.m_uBuilding, 0) << "unbound";
    // The sector offers the carrier again, so other work can claim it.
    EXPECT_EQ(SectorOf(26, 20)->GetHomlingOffer(kCarrier), u->m_uId);
}

// The cart's cargo request pairs a carrier with a pile (event 11): the
// carrier starts its vehicle list and the cart counts the good coming.
TEST_F(RealRolesTest, ACarrierSentToFetchAGoodForACartAnnouncesItAndSetsOut)
{
    List(CCarrierRole::kVehicleList, Task(CEntityTask::WORK, 50));
    // No crew is wanted, only one piece of the good, so nothing but the cargo request can move the
    // carrier.
    CCart* cart = FoundationCart(20, 20, 0, {{1, kGood, 0, 0}});
    ASSERT_TRUE(cart);
    ASSERT_TRUE(Loose(30, 20, kGood, 2));
    CHomling* u = Make(kCarrier, 27, 20);
    ASSERT_TRUE(u);
    cart->OnRequestCargo();
    u->LogicUpdate();
    CCarrierRole& r = Carrier(*u);
    EXPECT_EQ(u->m_iJobListId, CCarrierRole::kVehicleList);
    EXPECT_EQ(r.m_iDestination, cart->GetMeetingPointXY(ENTITY_KIND_HOMLING, u->m_uId));
    EXPECT_EQ(r.m_uBuilding, cart->m_uId);
    ASSERT_EQ(cart->m_vFoundationCargo.size(), 1u);
    // One piece is announced as coming although the pile holds two: the cart needs no more than
    // one.
    EXPECT_EQ(cart->m_vFoundationCargo[0].m_iComing, 1);
}

// Without a donkey a catapult's ammunition order takes a carrier (event
// 11): it sets out for the catapult; the catapult sent elsewhere withdraws
// the order (event 9): the carrier is idle, offered and unbound again.
TEST_F(RealRolesTest, ACarrierBringingACatapultsAmmunitionIsLetGoWhenTheCatapultMoves)
{
    List(CCarrierRole::kVehicleList, Task(CEntityTask::WORK, 50));
    CVehicleInfoMgr::SetDefaults();
    auto* catapult =
        dynamic_cast<CCatapult*>(CMapObjectMgr::GetEntity(g_cVehicleMgr.AddVehicle(20, 20, 1, VEHICLE_WARMACHINE, 0, false)));
    ASSERT_TRUE(catapult);
    // The pile holds whatever good this catapult fires, so the order finds something to fetch.
    ASSERT_TRUE(Loose(28, 20, catapult->AmmoGood(), 2));
    CHomling* u = Make(kCarrier, 27, 20);
    ASSERT_TRUE(u);
    catapult->RequestAmmoDonkey();
    // With no donkey on the map the order falls to the carrier, and the catapult remembers it as
    // its supplier.
    ASSERT_EQ(catapult->m_iSupplier, u->m_uId);
    u->LogicUpdate();
    CCarrierRole& r = Carrier(*u);
    EXPECT_EQ(u->m_iJobListId, CCarrierRole::kVehicleList);
    EXPECT_EQ(r.m_uBuilding, catapult->m_uId);
    EXPECT_NE(r.m_uSourcePile, 0);

    CEntityEvent move(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, Y16X16::Pack(10, 30));
    catapult->ConvertEventIntoGoal(&move);
    // The catapult drops its supplier at once, while the carrier is let go only in its next
    // update.
    EXPECT_EQ(catapult->m_iSupplier, 0);
    u->LogicUpdate();
    EXPECT_EQ(u->m_iJobListId, kCarrier) << "waiting";
    EXPECT_EQ(r.m_uBuilding, 0);
    EXPECT_EQ(r.m_uSourcePile, 0);
    EXPECT_EQ(SectorOf(27, 20)->GetHomlingOffer(kCarrier), u->m_uId);
}

TEST_F(RealRolesTest, ATransportEventNamingEitherPileRunsTheTransportListAndNeitherFreesTheCarrier)
{
    // Two lists are needed: one the carrier is busy with when the event arrives, and one the event
    // should switch it to.
    List(CCarrierRole::kFetchToolList, Task(CEntityTask::WORK, 50));
    List(CCarrierRole::kTransportList, Task(CEntityTask::WORK, 50));
    struct {
        int source, destination, list;
    } const cases[] = {
        {300, 301, CCarrierRole::kTransportList},
        {300, 999, CCarrierRole::kTransportList},
        {999, 301, CCarrierRole::kTransportList},
        {999, 998, kCarrier},
    };
    int x = 10;
    for (const auto& c : cases) {
        // Moves each carrier three fields on, so the cases do not share a place.
        x += 3;
        CHomling* u = Make(kCarrier, x, 10);
        ASSERT_TRUE(u);
        CCarrierRole& r = Carrier(*u);
        RoleSupport::StartList(*u, CCarrierRole::kFetchToolList);
        r.m_uSourcePile = 300;
        r.m_uDestinationPile = 301;
        // If the carrier were still on offer, the check for being offered again would hold in
        // every case.
        SectorOf(x, 10)->GetHomlingOutOfOffer(u->m_uId);  // as the sector pairing it does
        // The last two numbers name the piles. One match is enough: 300 with 999 still runs the
        // transport list, while 999 with 998 matches neither and frees the carrier.
        CEntityEvent e(10, 0, 0, c.source, c.destination);
        r.ConvertEventIntoGoal(u, &e);
        EXPECT_EQ(u->m_iJobListId, c.list) << c.source << "," << c.destination;
        const bool freed = c.list == kCarrier;
        EXPECT_EQ(SectorOf(x, 10)->GetHomlingOffer(kCarrier) == u->m_uId, freed) << "offered again";
        if (freed)
            EXPECT_EQ(r.m_uSourcePile, 0) << "released";
    }
}

TEST_F(RealRolesTest, PuttingAGoodDownSettlesThePileOnceAndEndsAnUpdateLater)
{
    constexpr int kFrames = 8;
    // Duration and frame count are both 8, so the first booking is 4 updates long, half the
    // animation.
    List(CCarrierRole::kTransportList, Task(CEntityTask::PUT_GOOD, kFrames, kFrames));
    CPile* pile = Loose(11, 10, kGood, 2);
    ASSERT_TRUE(pile);
    CHomling* u = Make(kCarrier, 10, 10);
    ASSERT_TRUE(u);
    CCarrierRole& r = Carrier(*u);
    // The pile has to expect the good before it is put down, as it would after a regular order.
    ASSERT_TRUE(pile->AttachAndIncAmountComing(u->m_uId));
    r.m_uDestinationPile = static_cast<uint16_t>(pile->m_uId);
    r.m_uCarriedGood = kGood;
    RoleSupport::StartList(*u, CCarrierRole::kTransportList);
    ASSERT_EQ(r.m_uTaskKind, CEntityTask::PUT_GOOD);
    EXPECT_EQ(Booked(*u), kFrames / 2);
    // The role is updated directly, so the booked wait does not have to pass. The first update
    // settles the pile, from 2 to 3, and empties the carrier's hands; the second only ends the
    // list.
    r.LogicUpdate(u);
    EXPECT_EQ(pile->Amount(), 3) << "settled at half the animation";
    EXPECT_EQ(r.m_uCarriedGood, 0);
    EXPECT_EQ(u->m_iJobListId, CCarrierRole::kTransportList) << "not ended yet";
    r.LogicUpdate(u);
    EXPECT_EQ(pile->Amount(), 3) << "settled once";
    EXPECT_EQ(u->m_iJobListId, kCarrier) << "ended and waiting";
}

// The barracks took the order when it sent the carrier; his arrival lowers
// only the count of recruits on the way.
TEST_F(RealRolesTest, ARecruitAtTheBarracksLowersTheOnTheWayCountNotTheOrderAgain)
{
    List(CCarrierRole::kTransportList, Task(CEntityTask::CHANGE_TYPE_AT_BARRACKS));
    CBuilding* barracks = Add(20, 20);
    ASSERT_TRUE(barracks);
    barracks->m_iEnsignPos = Y16X16::Pack(20, 20);
    CEcoSector* sector = SectorOf(20, 20);
    ASSERT_TRUE(sector);
    // The order and the recruits on the way start at different values, 3 and 1, so a decrement of
    // the wrong one shows.
    sector->m_aSoldierOrders[0] = 3;
    sector->m_aSoldiersInRecruitment[0] = 1;
    CHomling* u = Make(kCarrier, 22, 20);
    ASSERT_TRUE(u);
    CCarrierRole& r = Carrier(*u);
    r.m_uNextType = kSwordsman;
    r.m_uBuilding = static_cast<uint16_t>(barracks->m_uId);
    r.m_uSourcePile = r.m_uSourcePile2 = r.m_uSourcePile3 = 999;
    RoleSupport::StartList(*u, CCarrierRole::kTransportList);
    // The role is fetched anew each time because the change of type replaces it; r must not be
    // used after that. Three updates are the limit, so a recruit that never changes fails the
    // check below instead of hanging the test.
    for (int i = 0; i < 3 && u->m_uType != kSwordsman; ++i)
        u->Role()->LogicUpdate(u);
    ASSERT_EQ(u->m_uType, kSwordsman);
    EXPECT_EQ(sector->m_aSoldierOrders[0], 3);
    EXPECT_EQ(sector->m_aSoldiersInRecruitment[0], 0);
}

TEST_F(RealRolesTest, ACarrierPutOutOnForeignLandFlees)
{
    // Made there, or put out of a vehicle there.
    for (const bool vehicle : {false, true}) {
        // Row 10 is the player's own land and row 50 is foreign. The first carrier flees as soon
        // as it is made; the second starts as a normal carrier and is moved by the event.
        CHomling* u = Make(kCarrier, 10, vehicle ? 10 : 50);
        ASSERT_TRUE(u);
        if (vehicle) {
            ASSERT_EQ(u->Role()->GetHomlingRole(), IHomlingRole::CARRIER_ROLE);
            // The event carries the place where the unit is put down, here on foreign land.
            CEntityEvent e(25, 0, 0, Y16X16::Pack(12, 50));
            u->Role()->ConvertEventIntoGoal(u, &e);
        }
        EXPECT_EQ(u->Role()->GetHomlingRole(), IHomlingRole::FLEE_ROLE) << vehicle;
    }
}

TEST_F(RealRolesTest, ACarrierMadeASmithTellsTheAIAndATooledWorkerMadeCarrierDropsItsTool)
{
    CHomling* u = Make(kCarrier, 10, 10);
    ASSERT_TRUE(u);
    // Making the carrier may have sent events of its own; clearing them leaves those of the
    // change.
    m_cAI.m_vEvents.clear();
    u->ChangeType(kSmith, true, true);
    EXPECT_EQ(u->Role()->GetHomlingRole(), IHomlingRole::HOUSE_WORKER_ROLE);
    // The last number packs both types, the new one in the upper 16 bits and the old one in the
    // lower.
    const std::array<int, 4> changed = {22, 1, u->m_uId, kSmith << 16 | kCarrier};
    ASSERT_FALSE(m_cAI.m_vEvents.empty());
    EXPECT_EQ(m_cAI.m_vEvents.back(), changed);
    CHomling* w = Make(kWoodcutter, 20, 20);
    ASSERT_TRUE(w);
    w->ChangeType(kCarrier, true, false);
    EXPECT_EQ(w->Role()->GetHomlingRole(), IHomlingRole::CARRIER_ROLE);
    // The axe lies near the unit as one loose good and is not lost with the old role.
    EXPECT_EQ(GoodsAround(20, 20, kAxe), 1);
}

TEST_F(RealRolesTest, ABuilderFreedBeforeWorkingIdlesInPlaceAndAfterWorkingRestsNearby)
{
    constexpr int kBuilder = 4;
    // The builder needs a list under its own type id, since that is what it runs while idle.
    CEntityTask wait = Task(CEntityTask::WAIT);
    wait.m_uFrameCount = kWaitFrames;
    List(kBuilder, wait);
    for (int race = 0; race < CHomlingMgr::kRaces; ++race)
        Type(race, kBuilder, IHomlingRole::BUILDER_ROLE, 10, 0);
    for (const bool worked : {false, true}) {
        const int x = worked ? 30 : 20;
        CHomling* u = Make(kBuilder, x, 20);
        ASSERT_TRUE(u);
        auto& r = *static_cast<CBuilderRole*>(u->Role());
        r.m_uWorking = worked ? 1 : 0;
        // The result is 0 in both cases; what differs is the task begun.
        EXPECT_EQ(r.SetFree(u, -1), 0);
        // The position is unchanged even after work, since the walk has only been started.
        EXPECT_EQ(u->X(), x);
        EXPECT_EQ(u->Y(), 20);
        if (!worked) {
            EXPECT_EQ(r.m_uTaskKind, CEntityTask::WAIT) << "idle where it stands";
            continue;
        }
        EXPECT_EQ(r.m_uTaskKind, CEntityTask::GO);
        const int dx = Y16X16::X(r.m_iStartPosition) - x, dy = Y16X16::Y(r.m_iStartPosition) - 20;
        // Looks the offset up in the spiral table, whose entries are ordered by ring. Up to
        // Last(1) counts as 1, anything further up to Last(3) counts as 2, and -1 means the target
        // is more than three rings away.
        int ring = -1;
        for (int i = 0; i <= CSpiralOffsets::Last(3); ++i)
            if (CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)].dx == dx &&
                CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)].dy == dy)
                ring = i <= CSpiralOffsets::Last(1) ? 1 : 2;
        EXPECT_EQ(ring, 2) << "rests on ring 2 or 3: " << dx << "," << dy;
    }
    // TearDown does not know this id, so without the reset the table would keep a pointer to a
    // freed list.
    for (int race = 0; race < CHomlingMgr::kRaces; ++race)
        m_pJobs->m_pJobLists[race][kBuilder] = nullptr;
}

TEST_F(RealRolesTest, AHunterWithoutHomeFreesTheOrderedPlaceAndDropsOnlyWhatItCarries)
{
    constexpr int kHunter = 40, kMeat = 24;
    List(kHunter, Task(CEntityTask::WAIT, 0, kWaitFrames));
    for (int race = 0; race < CHomlingMgr::kRaces; ++race)
        Type(race, kHunter, IHomlingRole::HUNTER_ROLE, 10, 0);
    CHomling* u = Make(kHunter, 20, 20);
    ASSERT_TRUE(u);
    auto& r = *static_cast<CHunterRole*>(u->Role());
    ASSERT_EQ(r.GetHomlingRole(), IHomlingRole::HUNTER_ROLE);
    const int place = g_cWorld.WorldIdx(25, 22);
    // Marks the place as reserved, as if a hunt had been ordered there.
    g_cWorld.m_pFlags->m_pData[place] |= CHunterRole::kReservedFlag;
    CHomling* other = Make(kCarrier, 30, 30);
    ASSERT_TRUE(other);
    // The event names the prey and the reserved place. Having no home, the hunter refuses but
    // still has to give the place back, or it would stay blocked.
    CEntityEvent hunt(5, 0, 0, other->m_uId, Y16X16::Pack(25, 22));
    r.ConvertEventIntoGoal(u, &hunt);
    EXPECT_FALSE(g_cWorld.m_pFlags->m_pData[place] & CHunterRole::kReservedFlag);
    EXPECT_EQ(r.m_iTargetEntity, 0) << "no home: no hunt";
    // Set by hand, because the event above left no target. Slots are used again, so the role has
    // to check what now stands in the one it remembers.
    r.m_iTargetEntity = static_cast<int16_t>(other->m_uId);
    EXPECT_EQ(r.Victim(), nullptr) << "a unit in the slot is no animal";
    // The role carries nothing at this point, so being freed must not create any meat.
    r.SetFree(u, -1);
    EXPECT_EQ(GoodsAround(20, 20, kMeat), 0) << "delivered: nothing to drop";
    r.m_iCarriedGood = kMeat;
    r.SetFree(u, -1);
    EXPECT_EQ(GoodsAround(20, 20, kMeat), 1);
    // Cleared with the drop, so being freed once more would not drop a second piece.
    EXPECT_EQ(r.m_iCarriedGood, 0);
    for (int race = 0; race < CHomlingMgr::kRaces; ++race)
        m_pJobs->m_pJobLists[race][kHunter] = nullptr;
}

TEST_F(RealRolesTest, AFleeingUnitOnOwnLandIsRestoredAndWithoutLandDeletedAfterFiveWalks)
{
    CHomling* back = Make(kCarrier, 10, 50);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Role()->GetHomlingRole(), IHomlingRole::FLEE_ROLE);
    // Gives the rows from 41 down to player 1, so the unit at row 50 stands on its own land
    // without having moved.
    Own(0, 41, 63, 63, 1);
    Build();
    back->Role()->LogicUpdate(back);
    EXPECT_EQ(back->Role()->GetHomlingRole(), IHomlingRole::CARRIER_ROLE) << "restored at its first update";

    // Now the whole map belongs to player 2, and the next carrier has no land to flee to.
    Own(0, 0, 63, 63, 2);
    Build();
    CHomling* lost = Make(kCarrier, 20, 20);
    ASSERT_TRUE(lost);
    // The id is kept instead of the pointer, because the unit may be deleted during the loop. Each
    // pass looks it up again.
    const int id = lost->m_uId;
    ASSERT_EQ(lost->Role()->GetHomlingRole(), IHomlingRole::FLEE_ROLE);
    int walks = 0;
    // The limit of 10 ends the loop even if the unit is never deleted; walks would then be 10 and
    // the check would fail.
    for (; walks < 10; ++walks) {
        CHomling* u = Unit(id);
        if (!u || u->IsDying())
            break;
        Script(*u).m_dResults.assign(4, 0x10);  // every walk ends at once
        u->Role()->LogicUpdate(u);
    }
    EXPECT_EQ(walks, 5) << "four walks after the first update, deleted at counter 5";
}

} // namespace
