/*
 * Builds a mission map for a computer-run economy and, once a game is running, reads how far a
 * player has got. WriteMap works on one generated world in layers, each written over the one
 * before: plain ground, the painted economy land, a cleared circle at the start, the human's land.
 * The result goes into a mission map record with castle, piles and people, which the mission
 * writer saves. The counting functions keep nothing themselves: they ask the building manager, or
 * walk from g_pAI down through the player, sector and economy AIs at the moment of the call.
 */
#include "headlessgame/EconomyScenario.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ai/AIEcoSectorAIEx.h"
#include "ai/AIMain.h"
#include "ai/AINormalSectorAI.h"
#include "ai/AIPlayerAI.h"
#include "ai/EcoSectorAI.h"
#include "ai/IScheduleEntry.h"
#include "ai/Schedule.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/RaceTypes.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/Grid.h"
#include "worldgen/WorldGen.h"

namespace {

constexpr int kLandRadius = 40;
constexpr int kHumanRadius = 8;
constexpr int kClearRadius = 12;  // no trees or stones where the castle, the piles and the people stand
// The castle north of the start position, clear of the piles and the people.
constexpr int kCastleDY = -4;
constexpr int kPilesDY = -1;
constexpr int kPileMost = 8;

} // namespace

bool CEconomyScenario::WriteMap(const std::string& path, uint32_t side, std::string* error)
{
    // Within these limits the cleared circle and the human's land lie wholly on the map: at side
    // 128 the start is (32, 32) and the human sits at (104, 64). The coordinates also fit the
    // uint16_t casts below.
    if (side < 128 || side > 1024 || side % 16 != 0) {
        if (error)
            *error = "the side must be a multiple of 16 from 128 to 1024";
        return false;
    }
    const int cx = StartX(side), cy = StartY(side);
    const int hx = static_cast<int>(side) - 24, hy = static_cast<int>(side) / 2;
    worldgen::SOptions base;
    base.side = side;
    base.seed = 3;
    base.lakes = 0;
    base.rocks = 0;
    base.trees = 0;
    base.players = 0;
    base.rough = 0;
    worldgen::SWorld w = worldgen::Generate(base);
    worldgen::SEconomyOptions eco;
    eco.seed = 11;
    eco.player = kComputer;
    eco.cx = cx;
    eco.cy = cy;
    eco.radius = kLandRadius;
    eco.coast = false;
    worldgen::PaintEconomy(w, eco);
    // Has to come after PaintEconomy, as it wipes what that put near the start. The loops cover a
    // square and the distance test cuts the circle out of it.
    for (int y = cy - kClearRadius; y <= cy + kClearRadius; ++y)
        for (int x = cx - kClearRadius; x <= cx + kClearRadius; ++x)
            if (w.OnMap(x, y) && Grid::Distance(x - cx, y - cy) <= kClearRadius) {
                const size_t k = w.Index(x, y);
                w.blocked[k] = 0;
                w.resource[k] = 0;
                w.type[k] = 16;
            }
    // Player 1's land. The owner number and the order of m.players below belong together: the
    // human comes first, kComputer second.
    for (int y = hy - kHumanRadius; y <= hy + kHumanRadius; ++y)
        for (int x = hx - kHumanRadius; x <= hx + kHumanRadius; ++x)
            if (w.OnMap(x, y) && Grid::Distance(x - hx, y - hy) <= kHumanRadius)
                w.owner[w.Index(x, y)] = 1;

    mapwriter::SMissionMap m;
    m.side = side;
    m.title = "Economy";
    m.players = {{RACE_VIKING, hx, hy, "Human"}, {RACE_ROMAN, cx, cy, "Romans"}};
    m.world = std::make_shared<const mapwriter::SEditorWorld>(worldgen::ToEditorWorld(w));
    m.buildings = {{static_cast<uint16_t>(cx), static_cast<uint16_t>(cy + kCastleDY), BUILDING_CASTLE,
                    static_cast<uint8_t>(kComputer), false, {}}};
    // A pile holds at most 8 goods: rows of piles west and east of the door.
    const auto piles = [&](int x, uint8_t good, int amount) {
        // 40 boards make five full piles at cx - 10, cx - 8 up to cx - 2; an amount of 20 would
        // make piles of 8, 8 and 4. An amount of 0 adds none.
        for (int k = 0; amount > 0; ++k, amount -= kPileMost)
            m.piles.push_back({static_cast<uint16_t>(x + 2 * k), static_cast<uint16_t>(cy + kPilesDY), good,
                               static_cast<uint8_t>(std::min(amount, kPileMost))});
    };
    piles(cx - 10, GOOD_BOARD, kBoards);
    piles(cx + 2, GOOD_STONE, kStones);
    // The first tools of a start, beside the people: the workers of the
    // woodcutter's and stonecutter's huts and the sawmill take them.
    for (const auto& [dx, tool] : {std::pair{-10, GOOD_AXE}, std::pair{-8, GOOD_PICKAXE}, std::pair{8, GOOD_SAW}})
        m.piles.push_back({static_cast<uint16_t>(cx + dx), static_cast<uint16_t>(cy + 1), static_cast<uint8_t>(tool),
                           static_cast<uint8_t>(kTools)});
    const auto people = [&](int count, int type, int row) {
        // Rows of ten from cx - 5 to cx + 4, between the tool piles. The 30 carriers fill rows cy
        // + 1 to cy + 3, so a 31st would land on the first digger at cy + 4.
        for (int i = 0; i < count; ++i)
            m.homlings.push_back({static_cast<uint16_t>(cx - 5 + i % 10), static_cast<uint16_t>(cy + row + i / 10),
                                  static_cast<uint8_t>(type), static_cast<uint8_t>(kComputer)});
    };
    people(kCarriers, HOMLING_CARRIER, 1);
    people(kDiggers, HOMLING_DIGGER, 4);
    people(kBuilders, HOMLING_BUILDER, 5);
    return mapwriter::MissionMapWriter(m).Write(path, error);
}

int CEconomyScenario::SectorAIs(int player)
{
    // Without an AI, or for a player with no player AI, the answer is 0, so it can be asked at any
    // time.
    const CAIPlayerAI* ai = g_pAI ? g_pAI->PlayerAI(player) : nullptr;
    return ai ? ai->NumberOfSectorAIs() : 0;
}

int CEconomyScenario::Standing(int player, int type)
{
    return g_cBuildingMgr.GetNumberOfBuildings(player, type, CBuildingMgr::FINISHED);
}

int CEconomyScenario::Sites(int player, int type)
{
    return g_cBuildingMgr.GetNumberOfBuildings(player, type, CBuildingMgr::SITES);
}

namespace {

// Calls each for the economy AIs of the player's normal sector AIs; sector AIs of other classes
// are passed over by the cast.
template <class Each>
void ForEachEconomyAI(int player, Each each)
{
    const CAIPlayerAI* ai = g_pAI ? g_pAI->PlayerAI(player) : nullptr;
    for (int i = 0; ai && i < ai->NumberOfSectorAIs(); ++i)
        if (const auto* s = dynamic_cast<const CAINormalSectorAI*>(ai->SectorAI(i)))
            for (int k = 0; k < s->NumberOfEcoSectorAIs(); ++k)
                each(*s->EcoSectorAI(k));
}

} // namespace

int CEconomyScenario::ScheduleEntries(int player, int kind)
{
    int n = 0;
    ForEachEconomyAI(player, [&](const CAIEcoSectorAIEx& e) {
        // Economy AIs whose inner AI is not a CEcoSectorAI add nothing here, though EconomyAIs
        // still counts them. The list holds plain links, so the kind is read after a cast to
        // IScheduleEntry.
        if (const auto* eco = dynamic_cast<const CEcoSectorAI*>(e.EcoSectorAI()))
            for (const CDynListEntry* d = eco->Schedule().Entries().Head(); d; d = d->m_pNext)
                n += static_cast<const IScheduleEntry*>(d)->m_iKind == kind;
    });
    return n;
}

int CEconomyScenario::EconomyAIs(int player)
{
    const CAIPlayerAI* ai = g_pAI ? g_pAI->PlayerAI(player) : nullptr;
    int n = 0;
    for (int i = 0; ai && i < ai->NumberOfSectorAIs(); ++i)
        if (const auto* s = dynamic_cast<const CAINormalSectorAI*>(ai->SectorAI(i)))
            n += s->NumberOfEcoSectorAIs();
    return n;
}
