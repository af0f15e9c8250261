// The executor of the logic commands on a world of two players' sectors:
// every id's guard and range checks, what reaches the buildings' roles and
// the sectors, the refresh requests and the payloads freed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandWorld.h"
#include "baselib/EventTypes.h"

namespace {

class NetInputProcessorTest : public CommandWorld {};

TEST_F(NetInputProcessorTest, GuardsAndRangesDecideWhatReachesTheBuildings)
{
    namespace E = EventType;
    const int s = Smith();
    const std::string S = std::to_string(s);
    const std::string F = std::to_string(m_iForeign);
    // One command with its two parameter words and its sender. The calls are the complete expected
    // record, so an empty list means that nothing got through; refresh is the expected state of
    // the pending flag afterwards.
    struct SCase {
        uint32_t type, p, q;
        int player;
        std::vector<std::string> calls;
        bool refresh;
    };
    // Positions carry x in the low 16 bits and y in the high ones: 20 + 21 * 65536 = 1376276, the
    // number the area call is expected to repeat.
    const uint32_t pos = 20 | 21 << 16;
    // Limits are pinned from both sides where possible: good 37 passes and 38 does not, trade
    // partner 2 passes while 0 and 3 do not. The refresh depends on the command id and not on
    // success, so refused transport, vehicle, storage and unit orders still expect it.
    const SCase cases[] = {
        {E::kCmdSetWorkingArea, static_cast<uint32_t>(s), pos, 1, {"area " + S + " " + std::to_string(pos)}, false},
        {E::kCmdSetWorkingArea, static_cast<uint32_t>(s), pos, 2, {}, false},                // foreign owner
        {E::kCmdSetWorkingArea, static_cast<uint32_t>(s), 64 | 3 << 16, 1, {}, false},       // off the map
        {E::kCmdCrushBuilding, static_cast<uint32_t>(s), 0, 1, {"crush " + S}, false},
        {E::kCmdCrushBuilding, static_cast<uint32_t>(m_iDying), 0, 1, {}, false},          // dying
        {E::kCmdCrushBuilding, 0, 0, 1, {}, false},                                         // id 0
        {E::kCmdCrushBuilding, 65535, 0, 1, {}, false},                                     // id 65535
        {E::kCmdSwitchBuilding, static_cast<uint32_t>(s), 0, 1, {"switch " + S}, false},
        {E::kCmdPrioBuildingSite, static_cast<uint32_t>(m_iUnfinished), 0, 1, {"prio " + std::to_string(m_iUnfinished)}, false},
        {E::kCmdPrioBuildingSite, static_cast<uint32_t>(s), 0, 1, {}, false},              // finished: no site
        {E::kCmdSelectTradeDest, static_cast<uint32_t>(s), static_cast<uint32_t>(m_iForeign), 1, {"target " + S + " " + F}, false},
        {E::kCmdSelectTradeDest, static_cast<uint32_t>(s), static_cast<uint32_t>(m_iUnfinished), 1, {}, false},  // no trader
        {E::kCmdTransportGoods, Pair(s, 5), 100, 1, {"transport 5 100"}, true},
        {E::kCmdTransportGoods, Pair(s, 0), 1, 1, {}, true},
        {E::kCmdTransportGoods, Pair(s, 38), 1, 1, {}, true},
        {E::kCmdTransportGoods, Pair(s, 65535), 1, 1, {}, true},
        {E::kCmdTransportGoods, Pair(m_iForeign, 5), 1, 1, {}, true},                      // foreign: refresh all the same
        {E::kCmdTradeWith, Pair(s, 0), 2, 1, {"with 2"}, false},
        {E::kCmdTradeWith, Pair(s, 0), 0, 1, {}, false},                                    // player 0
        {E::kCmdTradeWith, Pair(s, 0), 3, 1, {}, false},                                    // player N + 1
        {E::kCmdTradeGoods, static_cast<uint32_t>(s), 37, 1, {"good 37"}, false},
        {E::kCmdTradeGoods, static_cast<uint32_t>(s), 38, 1, {}, false},
        {E::kCmdBuild, BUILDING_TOOLSMITH, pos, 1, {"build 20 21 1 21 1"}, false},
        {E::kCmdBuild, 0, pos, 1, {}, false},
        {E::kCmdBuild, 80, pos, 1, {}, false},
        {E::kCmdBuild, BUILDING_TOOLSMITH, 64 | 5 << 16, 1, {}, false},
        {E::kCmdDestroyBuildupVehicle, static_cast<uint32_t>(s), 0, 1, {"cancel " + S}, false},
        {E::kCmdDestroyBuildupVehicle, 4000, 0, 1, {}, false},                               // no such building
        {E::kCmdVehicleProduction, Pair(s, 4), 100, 1, {"vehicle 4 100"}, true},
        {E::kCmdVehicleProduction, Pair(s, 6), 1, 1, {}, true},                              // no vehicle type
        {E::kCmdStorageGoodSwitch, Pair(s, 12), 1, 1, {"store 12 1"}, true},
        {E::kCmdStorageGoodSwitch, Pair(s, 0), 1, 1, {}, true},
        {E::kCmdSetTradePlayerStatus, Pair(s, 2), 1, 1, {"status 21"}, false},
        {E::kCmdSetTradePlayerStatus, Pair(s, 3), 1, 1, {}, false},
        {E::kCmdUnitProduction, Pair(s, 29), 1, 2, {}, true},                                // foreign sender
        {5015, 1, 2, 1, {}, false},                                                         // no case
        {5051, 1, 2, 1, {}, false},
    };
    // All rows share one world. A crush is merely recorded, so the smith still stands for the rows
    // after it, and rows without a refresh follow rows with one, which needs the flag to be down
    // again before each command.
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " P " << c.p << " Q " << c.q << " player " << c.player);
        EXPECT_EQ(Run(c.type, c.p, c.q, c.player), c.calls);
        EXPECT_EQ(m_cLogic.m_bRefreshPending != 0, c.refresh);
    }
}

TEST_F(NetInputProcessorTest, SectorCommandsNeedTheSendersSector)
{
    namespace E = EventType;
    struct SCase {
        uint32_t type, p, q;
        bool changes;
        bool refresh;
    };
    const int s1 = m_iSector1;
    const int s2 = m_iSector2;
    // Id 0 stands for no sector in the rows below. If a real sector had that id, the accepted and
    // refused rows would name the same thing, so the test stops here.
    ASSERT_GT(s1, 0);
    ASSERT_GT(s2, 0);
    // The weapon command names a building instead of a sector, and ownership is checked through
    // it. The last row shows that an unfinished smith changes nothing although the refresh is
    // still requested.
    const SCase cases[] = {
        {E::kCmdSpecialistProduction, Pair(s1, 48), 2, true, true},
        {E::kCmdSpecialistProduction, Pair(0, 48), 2, false, true},    // sector 0: refresh only
        {E::kCmdSpecialistProduction, Pair(s2, 48), 2, false, true},   // the other player's
        {E::kCmdUnitReservation, Pair(0, 1), 2, false, true},
        {E::kCmdTransportPrioChanged, Pair(5, 0xFFFF), 0, false, false},   // Q <= 0
        {E::kCmdTransportPrioChanged, Pair(0, 1), static_cast<uint32_t>(s1), false, false},  // good 0
        {E::kCmdTransportPrioChanged, Pair(38, 1), static_cast<uint32_t>(s1), false, false},
        {E::kCmdSupplyShareChange, Pair(0, 3), Pair(s1, 5), false, false},
        {E::kCmdWeaponPercent, static_cast<uint32_t>(Smith()), 0x0A141E28, true, false},
        {E::kCmdWeaponPercent, static_cast<uint32_t>(m_iForeign), 0x0A141E28, false, false},
        {E::kCmdUrgentProduction, Pair(m_iUnfinished, 5), 3, false, true},  // unfinished smith
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " P " << c.p << " Q " << c.q);
        // Accepted rows leave their changes behind, so the snapshot is taken anew for every row.
        // An accepted command must also set a value that differs from the current one, or the
        // bytes would compare equal.
        const std::vector<uint8_t> before = Sectors();
        // The sender is the default of Run, a player who may command the first sector but not the
        // second.
        Run(c.type, c.p, c.q);
        EXPECT_EQ(Sectors() != before, c.changes);
        EXPECT_EQ(m_cLogic.m_bRefreshPending != 0, c.refresh);
    }
}

TEST_F(NetInputProcessorTest, TowerEventsNeedTheirParameters)
{
    auto* tower = new CBuildingDouble(1, BUILDING_GUARDTOWERSMALL, 16, 16, ENTITY_FLAG_READY);
    Run(EventType::kCmdFillTower, tower->m_uId, 5);
    // As a signed number this parameter is -1. Neither this fill nor the last command, sent by
    // player 2, may leave an event, so two of the four arrive.
    Run(EventType::kCmdFillTower, tower->m_uId, 0xFFFFFFFFu);
    Run(EventType::kCmdEmptyTower, Pair(tower->m_uId, 7), 9);
    Run(EventType::kCmdEmptyTower, Pair(tower->m_uId, 7), 9, 2);
    ASSERT_EQ(tower->m_vEvents.size(), 2u);
    // The 5 of the fill command does not travel on: the event equals one built from its type
    // alone, while the emptying event carries both 7 and 9.
    EXPECT_EQ(tower->m_vEvents[0], CEntityEvent(18));
    EXPECT_EQ(tower->m_vEvents[1], CEntityEvent(19, 7, 9));
}

TEST_F(NetInputProcessorTest, MorphToCarrierConvertsOnlyOwnSpecialistsOnOwnLand)
{
    std::vector<CScriptedHomling*> units;
    for (int i = 0; i < 100; ++i) {
        const int x = i % 2 == 0 ? 5 + i / 10 : 40 + i / 10;  // odd ones stand on player 2's land
        auto* u = new CScriptedHomling(20, 1, x, 3 + i % 10);
        // Selection kind 7 marks the specialists that may convert. Units 2, 6, 10 and so on get
        // kind 2 and stand on the sender's own land, so the kind alone must keep them out.
        u->m_uFlags = (u->m_uFlags & ~ENTITY_FLAG_SELECTION_KIND) | (i % 4 == 2 ? 2u : 7u);  // some fighters
        units.push_back(u);
    }
    // One hundred ids of two bytes, low byte first: id 300 would be stored as 44, 1. The array
    // comes from new[] because processing the command releases it; the test must not delete it.
    auto* payload = new uint8_t[200];
    for (int i = 0; i < 100; ++i) {
        payload[2 * i] = static_cast<uint8_t>(units[i]->m_uId & 0xFF);
        payload[2 * i + 1] = static_cast<uint8_t>(units[i]->m_uId >> 8);
    }
    CEvn_Logic c(EventType::kCmdMorphToCarrier, 0, 0, 1, payload, 200);
    g_pNetInputProcessor->Process(c);
    EXPECT_EQ(c.m_pPayload, nullptr);  // freed (the leak checker sees it)
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        // Of the first four units just unit 0 converts: 1 and 3 stand on foreign land and 2 is a
        // fighter. That makes 25 of the 100.
        const bool converts = i % 2 == 0 && i % 4 != 2;
        // Comparing the whole list also catches a unit that is converted twice.
        EXPECT_EQ(units[i]->m_vTypeChanges, converts ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST_F(NetInputProcessorTest, MalformedPayloadsAreDroppedAndFreed)
{
    // This unit meets every condition for the conversion, so if it stays unchanged, the payload's
    // length was the reason.
    auto* u = new CScriptedHomling(20, 1, 5, 5);
    u->m_uFlags = (u->m_uFlags & ~ENTITY_FLAG_SELECTION_KIND) | 7u;
    struct SCase {
        uint32_t type;
        uint16_t size;
    };
    // Odd, too long, and on an id that carries none.
    for (SCase k : {SCase{EventType::kCmdMorphToCarrier, 3}, SCase{EventType::kCmdMorphToCarrier, 202},
                    SCase{EventType::kCmdCrushBuilding, 2}, SCase{5015, 2}}) {
        // The sizes are all at least 2, which leaves room for the id written below; the remaining
        // bytes are zero.
        auto* payload = new uint8_t[k.size]();
        payload[0] = static_cast<uint8_t>(u->m_uId & 0xFF);
        payload[1] = static_cast<uint8_t>(u->m_uId >> 8);
        // P names the player's own smith, so the crush command would be valid without its payload.
        // The empty call list at the end shows that the whole command is dropped, not just the
        // extra bytes.
        CEvn_Logic c(k.type, static_cast<uint32_t>(Smith()), 0, 1, payload, k.size);
        g_pNetInputProcessor->Process(c);
        EXPECT_EQ(c.m_pPayload, nullptr);
    }
    EXPECT_TRUE(u->m_vTypeChanges.empty());
    EXPECT_TRUE(m_cCommands.m_vCalls.empty());
}

} // namespace
