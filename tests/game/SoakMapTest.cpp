// What the soak map gives each tribe: a mission's start of its race (for a
// normal race with a barracks for its start weapons) and the land, water,
// forests, stone and ores around it, on the four-race map and on the
// eight-player 1,024 map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"
#include "mapwriter/SoakMap.h"
#include "mapwriter/WorldLayerWriter.h"

namespace {

constexpr int kCarrier = 1, kShaman = 54, kDarkGardener = 52;
constexpr uint8_t kGrass = 16;
constexpr uint8_t kObjectFlags = 0x41;  // blocked, or in the ring of an object

struct SStart {
    std::vector<int> buildings;
    int carriers = 0, shamans = 0, gardeners = 0, garrison = 0;
    int goods[38] = {};
};

SStart StartOf(const mapwriter::SMissionMap& m, int player)
{
    SStart s;
    for (const mapwriter::SMapBuilding& b : m.buildings)
        if (b.player == player) {
            s.buildings.push_back(b.type);
            for (uint8_t n : b.soldiers)
                s.garrison += n;
        }
    for (const mapwriter::SMapHomling& h : m.homlings)
        if (h.player == player) {
            s.carriers += h.type == kCarrier;
            s.shamans += h.type == kShaman;
            s.gardeners += h.type == kDarkGardener;
        }
    const mapwriter::SMapPlayer& p = m.players[static_cast<size_t>(player - 1)];
    for (const mapwriter::SMapPile& pile : m.piles)
        if (pile.good < 38 && std::abs(pile.x - p.x) < 20 && std::abs(pile.y - p.y) < 20)
            s.goods[pile.good] += pile.amount;
    return s;
}

// Elements within the radius of a start with resources of the high nibble
// (0x70 trees, 0x60 stone, 0x10 to 0x30 ores), and of a landscape type.
int Resources(const mapwriter::SEditorWorld& w, const mapwriter::SMapPlayer& p, int radius, uint8_t nibble)
{
    int n = 0;
    for (int y = p.y - radius; y <= p.y + radius; ++y)
        for (int x = p.x - radius; x <= p.x + radius; ++x)
            if (x >= 0 && y >= 0 && x < static_cast<int>(w.side) && y < static_cast<int>(w.side))
                n += (w.objects[4 * w.Index(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) + 3] & 0xF0) == nibble;
    return n;
}

int Landscape(const mapwriter::SEditorWorld& w, uint8_t type)
{
    int n = 0;
    for (size_t k = 0; k < static_cast<size_t>(w.side) * w.side; ++k)
        n += w.landscape[4 * k + 1] == type;
    return n;
}

// Why an element within two of (x, y) is no open grass of the player:
// another owner, water or rock, a tree or stone (or the ring around one),
// a start pile or unit; empty when every one is.
std::string BlockedAround(const mapwriter::SMissionMap& m, int x, int y, int player)
{
    const mapwriter::SEditorWorld& w = *m.world;
    for (int ey = y - 2; ey <= y + 2; ++ey)
        for (int ex = x - 2; ex <= x + 2; ++ex) {
            const std::string at = " at " + std::to_string(ex) + "," + std::to_string(ey);
            const size_t k = 4 * w.Index(static_cast<uint32_t>(ex), static_cast<uint32_t>(ey));
            if (w.objects[k + 1] != player)
                return "owner" + at;
            if (w.landscape[k + 1] != kGrass)
                return "ground" + at;
            if (w.objects[k] != 0 || (w.objects[k + 2] & kObjectFlags) != 0)
                return "object" + at;
            for (const mapwriter::SMapPile& pile : m.piles)
                if (pile.x == ex && pile.y == ey)
                    return "pile" + at;
            for (const mapwriter::SMapHomling& h : m.homlings)
                if (h.x == ex && h.y == ey)
                    return "unit" + at;
        }
    return "";
}

TEST(SoakMapTest, EachTribeStartsAsAMissionOfItsRace)
{
    struct SCase {
        uint32_t side;
        int players;
    };
    for (const SCase c : {SCase{256, 4}, SCase{1024, 8}}) {
        mapwriter::SSoakMap o;
        o.side = c.side;
        o.players = c.players;
        const mapwriter::SMissionMap m = mapwriter::SoakMap(o);
        ASSERT_EQ(m.side, c.side);
        ASSERT_EQ(m.players.size(), static_cast<size_t>(c.players));
        ASSERT_NE(m.world, nullptr);
        const mapwriter::SEditorWorld& w = *m.world;
        EXPECT_GT(Landscape(w, 1), 0) << "water";
        const int races[] = {0, 1, 2, 3};
        for (int p = 1; p <= c.players; ++p) {
            const mapwriter::SMapPlayer& at = m.players[static_cast<size_t>(p - 1)];
            const std::string what = std::to_string(c.side) + " player " + std::to_string(p);
            ASSERT_EQ(at.race, races[(p - 1) % 4]) << what;
            EXPECT_EQ(w.objects[4 * w.Index(static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y)) + 1], p)
                << what << " owns its start";
            const SStart s = StartOf(m, p);
            if (at.race == 3) {
                EXPECT_EQ(s.buildings, (std::vector<int>{BUILDING_DARKTEMPLE, BUILDING_MUSHROOMFARM})) << what;
                EXPECT_GT(s.shamans, 0) << what;
                EXPECT_GT(s.gardeners, 0) << what;
                EXPECT_NE(m.script.find("Magic.IncreaseMana(" + std::to_string(p) + ", "), std::string::npos) << what;
                continue;
            }
            EXPECT_EQ(s.buildings, (std::vector<int>{BUILDING_CASTLE, BUILDING_STORAGEAREA, BUILDING_GUARDTOWERSMALL,
                                                     BUILDING_BARRACKS}))
                << what;
            // The barracks turns the start weapons into soldiers long before
            // the computer could build one: its body, door, flag and weapon
            // piles lie on the player's own open grass.
            for (const mapwriter::SMapBuilding& b : m.buildings)
                if (b.player == p && b.type == BUILDING_BARRACKS)
                    EXPECT_EQ(BlockedAround(m, b.x, b.y, p), "") << what;
            // The computer's residences go near its first small tower while
            // it has no sawmill: the tower stands on the player's own land.
            for (const mapwriter::SMapBuilding& b : m.buildings)
                if (b.player == p && b.type == BUILDING_GUARDTOWERSMALL)
                    EXPECT_EQ(w.objects[4 * w.Index(b.x, b.y) + 1], p) << what << " owns its tower's element";
            EXPECT_GT(s.garrison, 0) << what;
            EXPECT_EQ(s.carriers, mapwriter::kSoakCarriers) << what;
            // Building material, and the tools that make carriers diggers,
            // builders, woodcutters, stonecutters and sawmill workers.
            for (int good : {GOOD_BOARD, GOOD_STONE, GOOD_SHOVEL, GOOD_HAMMER, GOOD_AXE, GOOD_PICKAXE, GOOD_SAW})
                EXPECT_GT(s.goods[good], 0) << what << " good " << good;
            EXPECT_GT(Resources(w, at, 40, 0x70), 100) << what << " trees";
            EXPECT_GT(Resources(w, at, 40, 0x60), 10) << what << " stone";
            for (uint8_t ore : {0x10, 0x20, 0x30})
                EXPECT_GT(Resources(w, at, 30, ore), 10) << what << " ore " << int(ore);
        }
        // The goal: the last team standing.
        EXPECT_NE(m.script.find("Game.DefaultPlayersLostCheck()"), std::string::npos);
        EXPECT_NE(m.script.find("VICTORY_CONDITION_CHECK"), std::string::npos);
    }
}

} // namespace
