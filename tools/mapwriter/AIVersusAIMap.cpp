/*
 * Builds a mission map on which computer players face each other beside an idle human. The player
 * list comes first, with a grid cell, race and name for each; the map function then walks that
 * list and adds land, buildings, goods, units and resources around each start. The same clamped
 * player count decides the grid, the dark tribe's number and the script, so these stay in step.
 * The result is only a description in memory, which a mission map writer turns into a file.
 */
#include "mapwriter/AIVersusAIMap.h"

#include <algorithm>
#include <memory>
#include <string>

#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/RaceTypes.h"
#include "mapwriter/TribeStart.h"

namespace mapwriter {

namespace {

constexpr uint8_t kGrass = 16;
constexpr uint8_t kTreeDecoration = 1;
constexpr int kPileMost = 8;  // goods one map pile holds
// Unit types of the map's Homling chunk.
constexpr uint8_t kCarrier = 1, kSwordsman = 29, kBowman = 32;

// The human is counted too, so the result is 3 to 8 even when computers is out of range.
int Players(const SAIVersusAI& o)
{
    return std::clamp(o.computers, 2, 7) + 1;
}

// Gives 2 columns for 3 or 4 players, 3 for 5 or 6, and 4 for 7 or 8.
int Columns(int players)
{
    return players <= 4 ? 2 : (players <= 6 ? 3 : 4);
}

// The last player is the Zovi Vurud.
bool IsDarkTribe(const SAIVersusAI& o, int player)
{
    return player == Players(o);
}

// Splits the amount over piles two elements apart in x: 20 goods become 8, 8 and 4 at x, x + 2 and
// x + 4. An amount of 0 adds nothing.
void AddPiles(std::vector<SMapPile>& piles, int x, int y, uint8_t good, int amount)
{
    for (int k = 0; amount > 0; ++k) {
        const int n = std::min(amount, kPileMost);
        piles.push_back({MapCoord(x + 2 * k), MapCoord(y), good, static_cast<uint8_t>(n), SMapPile::kStorage, 0});
        amount -= n;
    }
}

// The first tick gives the Zovi Vurud its mana. Without the last-standing
// goal nobody wins or loses, so the computers play on.
std::string Script(int darkPlayer, bool lastStanding)
{
    // Left empty, this gives a victory function without a body; it is still registered, so the
    // script keeps one shape.
    std::string check;
    if (lastStanding)
        check = "  for p = 1, " + std::to_string(darkPlayer) + " do Game.DefaultPlayerLostCheck(p) end\n";
    return "-- computer players against each other\n"
           "function give_mana()\n"
           "  Magic.IncreaseMana(" + std::to_string(darkPlayer) + ", " + std::to_string(kAIStartMana) + ")\n"
           "end\n"
           "function victory()\n" + check +
           "end\n"
           "function register_functions()\n"
           "  reg_func(give_mana) reg_func(victory)\n"
           "  request_event(give_mana, Events.FIRST_TICK_OF_NEW_GAME)\n"
           "  request_event(victory, Events.VICTORY_CONDITION_CHECK)\n"
           "end\n";
}

} // namespace

std::vector<SMapPlayer> AIVersusAIPlayers(const SAIVersusAI& o)
{
    const int players = Players(o);
    return CellPlayers(static_cast<int>(o.side), players, Columns(players), [&o](int p, SMapPlayer& m) {
        const int races[] = {RACE_ROMAN, RACE_VIKING, RACE_MAYA};
        // With the default four computers, players 2 to 5 become Roman, Viking, Maya and dark. The
        // dark test comes before the cycle, so the last player is dark whatever its turn.
        m.race = p == 1 ? RACE_ROMAN : (IsDarkTribe(o, p) ? RACE_DARK : races[(p - 2) % 3]);
        m.name = p == 1 ? "Human" : "Computer " + std::to_string(p);
    });
}

SMissionMap AIVersusAIMap(const SAIVersusAI& o)
{
    SMissionMap m;
    m.side = o.side;
    m.title = "Computers against computers";
    m.players = AIVersusAIPlayers(o);
    const int side = static_cast<int>(o.side);
    const int players = static_cast<int>(m.players.size());
    const int cell = side / Columns(players);
    // A quarter of the cell, but at least 12: side 256 with 5 players gives cells of 85 and 21,
    // while side 128 with 8 players gives cells of 32 and the minimum.
    const int own = std::max(12, cell / 4);
    auto world = std::make_shared<SEditorWorld>(o.side, kGrass);
    for (int p = 1; p <= players; ++p) {
        const SMapPlayer& s = m.players[static_cast<size_t>(p - 1)];
        const int x = s.x, y = s.y;
        // The dark tribe's start is set up by its own helper, so none of the castle, pile and unit
        // steps below may run for it.
        if (IsDarkTribe(o, p)) {
            AddDarkTribeStart(m, *world, p, x, y);
            continue;
        }
        world->OwnHex(x, y, own, static_cast<uint8_t>(p));
        AddStartBuilding(m, BUILDING_CASTLE, p, x, y);
        if (p == 1)
            continue;  // the idle human
        AddStartBuilding(m, BUILDING_GUARDTOWERSMALL, p, x + 14, y - 2);
        AddStartBuilding(m, BUILDING_BARRACKS, p, x - 12, y + 6);
        AddStartBuilding(m, BUILDING_STORAGEAREA, p, x + 2, y + 12);
        // The 20 swords and 20 bows take three piles each, in two rows just below the storage
        // area.
        AddPiles(m.piles, x - 2, y + 16, GOOD_SWORD, kAIStartSwords);
        AddPiles(m.piles, x - 2, y + 18, GOOD_BOW, kAIStartBows);
        AddUnits(m.homlings, x - 20, y - 14, kCarrier, p, kAIStartCarriers);
        AddUnits(m.homlings, x + 4, y - 14, kSwordsman, p, 6);
        AddUnits(m.homlings, x + 4, y - 10, kBowman, p, 4);
        // Wood and stone beside the start, outside the buildings' places.
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                // The two 9 x 9 patches are centred 6 elements inside the land's reach on either
                // side of the start: with own = 21, at x + 15 and x - 15.
                const int tx = x + own - 6 + dx, ty = y + dy, rx = x - own + 6 + dx;
                if (tx >= 0 && ty >= 0 && tx < side && ty < side) {
                    // The low four bits stay within 1 to 15, so they never spill into the 0x70:
                    // the patch's centre gets 0x71, and a corner, with 32 % 15 = 2, gets 0x73.
                    world->SetResources(static_cast<uint32_t>(tx), static_cast<uint32_t>(ty),
                                        static_cast<uint8_t>(0x70 | (1 + (dx * dx + dy * dy) % 15)));
                    if ((dx + dy) % 3 == 0)
                        world->SetDecoration(static_cast<uint32_t>(tx), static_cast<uint32_t>(ty), kTreeDecoration);
                }
                if (rx >= 0 && ty >= 0 && rx < side)
                    world->SetResources(static_cast<uint32_t>(rx), static_cast<uint32_t>(ty), 0x68);
            }
    }
    m.world = world;
    // The dark player has the highest number, so the player count serves both as the receiver of
    // the mana and as the end of the script's loop.
    m.script = Script(players, o.lastStanding);
    return m;
}

} // namespace mapwriter
