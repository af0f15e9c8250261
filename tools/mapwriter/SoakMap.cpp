#include "mapwriter/SoakMap.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/RaceTypes.h"
#include "mapwriter/TribeStart.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace mapwriter {

namespace {

constexpr uint8_t kGrass = 16;
constexpr uint8_t kWater = 1;
constexpr uint8_t kMineGround = 32;
constexpr uint8_t kFlagBlocked = 0x01;
constexpr uint8_t kFlagFootprint = 0x40;
// Grown trees of the kinds foresters plant, a full stone heap (13 stones).
constexpr uint8_t kTrees[] = {9, 10, 11, 12, 13, 14, 1};
constexpr uint8_t kStoneHeap = 136;
constexpr uint8_t kTreeResource = 0x71;
constexpr uint8_t kStoneResource = 0x6D;
constexpr int kMountain = 8;  // the radius of a start's mountain
constexpr int kPileMost = 8;  // goods one map pile holds
constexpr uint8_t kCarrier = 1;
// The barracks' place from the castle, clear of the piles and people.
constexpr int kBarracksDX = -16, kBarracksDY = 2;

// What a normal race starts with on piles by its storage area, as a rich
// mission start has it: tools for the first diggers, builders and workers,
// food for the mines, the weapons of a first barracks.
struct SGoods {
    PILE_TYPES good;
    int amount;
};
constexpr SGoods kStartGoods[] = {
    {GOOD_BOARD, 60}, {GOOD_STONE, 48}, {GOOD_SHOVEL, 12}, {GOOD_HAMMER, 12}, {GOOD_AXE, 6},
    {GOOD_PICKAXE, 6}, {GOOD_SAW, 3},   {GOOD_SCYTHE, 2},  {GOOD_ROD, 2},    {GOOD_BREAD, 16},
    {GOOD_FISH, 16},  {GOOD_MEAT, 16},  {GOOD_SWORD, 8},   {GOOD_BOW, 8},
};

int HexDistance(int dx, int dy)
{
    if ((dx ^ dy) < 0)
        return std::abs(dx) + std::abs(dy);
    return std::max(std::abs(dx), std::abs(dy));
}

int Players(const SSoakMap& o)
{
    return std::clamp(o.players, 2, 8);
}

int Columns(int players)
{
    return players <= 4 ? 2 : 4;
}

int Race(int player)
{
    static const int kRaces[] = {RACE_ROMAN, RACE_VIKING, RACE_MAYA, RACE_DARK};
    return kRaces[(player - 1) % 4];
}

// The map's own small generator: the same map on every run.
class CDraw {
public:
    explicit CDraw(uint32_t seed) : m_uState(seed) {}
    int Below(int n)
    {
        m_uState = m_uState * 1664525u + 1013904223u;
        return static_cast<int>((m_uState >> 8) % static_cast<uint32_t>(n));
    }

private:
    uint32_t m_uState;
};

class CPainter {
public:
    explicit CPainter(SEditorWorld& w) : m_w(w), m_iSide(static_cast<int>(w.side)), m_vKept(w.side * w.side, false)
    {
    }

    bool OnMap(int x, int y) const { return x >= 0 && y >= 0 && x < m_iSide && y < m_iSide; }
    uint8_t Type(int x, int y) const { return m_w.landscape[4 * Index(x, y) + 1]; }
    bool Free(int x, int y) const
    {
        return OnMap(x, y) && Type(x, y) == kGrass && !m_vKept[Index(x, y)] && m_w.objects[4 * Index(x, y)] == 0 &&
               (m_w.objects[4 * Index(x, y) + 2] & (kFlagBlocked | kFlagFootprint)) == 0;
    }
    template <class Each>
    void Hex(int cx, int cy, int radius, Each each)
    {
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if (OnMap(x, y) && HexDistance(x - cx, y - cy) <= radius)
                    each(x, y);
    }
    // An object that blocks its element and marks the ring around it, as
    // the nature objects' footprint does once placed.
    void Object(int x, int y, uint8_t type, uint8_t resource)
    {
        m_w.SetDecoration(U(x), U(y), type);
        m_w.SetResources(U(x), U(y), resource);
        Hex(x, y, 1, [&](int ax, int ay) {
            uint8_t& f = m_w.objects[4 * Index(ax, ay) + 2];
            f = static_cast<uint8_t>(f | kFlagFootprint | (ax == x && ay == y ? kFlagBlocked : 0));
        });
    }
    // Keeps a start's buildings, piles and people clear of objects.
    void Keep(int cx, int cy, int radius)
    {
        Hex(cx, cy, radius, [&](int x, int y) { m_vKept[Index(x, y)] = true; });
    }

private:
    size_t Index(int x, int y) const { return m_w.Index(U(x), U(y)); }
    static uint32_t U(int v) { return static_cast<uint32_t>(v); }

    SEditorWorld& m_w;
    int m_iSide;
    std::vector<bool> m_vKept;
};

void AddPiles(std::vector<SMapPile>& piles, int& slot, int x, int y, uint8_t good, int amount)
{
    // Two rows of piles, two elements apart.
    for (; amount > 0; ++slot) {
        const int n = std::min(amount, kPileMost);
        piles.push_back({MapCoord(x + 2 * (slot % 11)), MapCoord(y + 2 * (slot / 11)), good, static_cast<uint8_t>(n),
                         SMapPile::kStorage, 0});
        amount -= n;
    }
}


// The land a manned castle holds in the game: its reach, taken in the
// world's spiral order.
void OwnCastleLand(SEditorWorld& w, CPainter& paint, int cx, int cy, uint8_t owner)
{
    int size = 0, radius = 0;
    CWorldManager::GetBuildingInfluenceInfo(BUILDING_CASTLE, size, radius);
    for (int k = 0; k <= size; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(k)];
        const int x = cx + o.dx, y = cy + o.dy;
        if (paint.OnMap(x, y) && paint.Type(x, y) > kWater)
            w.SetOwner(static_cast<uint32_t>(x), static_cast<uint32_t>(y), owner);
    }
}

// Forests, stone fields and a mountain of ores around a normal start,
// outside the start's buildings, piles and people.
void PaintSurroundings(CPainter& paint, CDraw& draw, int cx, int cy)
{
    // Offsets inside the castle's land, which reaches furthest along x = y.
    const int forests[][2] = {{22, 14}, {-20, -12}, {8, 26}, {26, 6}, {-8, -26}, {-26, -6}, {-14, 14}, {6, -20}};
    for (const auto& f : forests)
        paint.Hex(cx + f[0] + draw.Below(3) - 1, cy + f[1] + draw.Below(3) - 1, 5, [&](int x, int y) {
            if (draw.Below(2) == 0 && paint.Free(x, y))
                paint.Object(x, y, kTrees[draw.Below(static_cast<int>(sizeof kTrees))], kTreeResource);
        });
    // Rows of heaps three apart: a stonecutter works a heap from two
    // elements down and right of it, which must stay open ground.
    const int stones[][2] = {{-18, -20}, {14, 20}};
    for (const auto& s : stones)
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < 5; ++k) {
                const int x = cx + s[0] + 2 * k + row, y = cy + s[1] + 3 * row;
                if (paint.Free(x, y))
                    paint.Object(x, y, kStoneHeap, kStoneResource);
            }
}

void PaintMountain(SEditorWorld& w, CPainter& paint, CDraw& draw, int cx, int cy)
{
    paint.Hex(cx, cy, kMountain, [&](int x, int y) {
        if (!paint.Free(x, y))
            return;
        w.SetType(static_cast<uint32_t>(x), static_cast<uint32_t>(y), kMineGround);
        // Coal in the west, iron in the middle, gold in the east: bands
        // wide enough for a mine with its piles.
        const int ore = x < cx - 2 ? 0x10 : (x <= cx + 2 ? 0x20 : 0x30);
        w.SetResources(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint8_t>(ore | (8 + draw.Below(8))));
    });
}

// Open water with fish along its shore.
void PaintLake(SEditorWorld& w, CPainter& paint, CDraw& draw, int cx, int cy, int radius)
{
    paint.Hex(cx, cy, radius, [&](int x, int y) {
        w.SetType(static_cast<uint32_t>(x), static_cast<uint32_t>(y), kWater);
        w.SetOwner(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0);
        if (HexDistance(x - cx, y - cy) >= radius - 3 && draw.Below(3) == 0)
            w.SetResources(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint8_t>(4 + draw.Below(12)));
    });
}

std::string Script(const std::vector<SMapPlayer>& players)
{
    std::string mana;
    for (size_t p = 0; p < players.size(); ++p)
        if (players[p].race == RACE_DARK)
            mana += "  Magic.IncreaseMana(" + std::to_string(p + 1) + ", " + std::to_string(kSoakMana) + ")\n";
    return "-- every tribe played by the computer; the last team standing wins\n"
           "function start()\n" +
           mana +
           "end\n"
           "function victory()\n"
           "  Game.DefaultPlayersLostCheck()\n"
           "  Game.DefaultGameEndCheck(nil, nil)\n"
           "end\n"
           "function register_functions()\n"
           "  reg_func(start) reg_func(victory)\n"
           "  request_event(start, Events.FIRST_TICK_OF_NEW_GAME)\n"
           "  request_event(victory, Events.VICTORY_CONDITION_CHECK)\n"
           "end\n";
}

} // namespace

std::vector<SMapPlayer> SoakMapPlayers(const SSoakMap& o)
{
    const int players = Players(o);
    return CellPlayers(static_cast<int>(o.side), players, Columns(players), [](int p, SMapPlayer& m) {
        m.race = Race(p);
        m.name = "Tribe " + std::to_string(p);
    });
}

SMissionMap SoakMap(const SSoakMap& o)
{
    SMissionMap m;
    m.side = o.side;
    m.title = "Four tribes";
    m.players = SoakMapPlayers(o);
    const int side = static_cast<int>(o.side);
    const int players = static_cast<int>(m.players.size());
    const int columns = Columns(players), rows = (players + columns - 1) / columns;
    const int cellW = side / columns, cellH = side / rows;
    auto world = std::make_shared<SEditorWorld>(o.side, kGrass);
    CPainter paint(*world);
    CDraw draw(0x5EEDu + static_cast<uint32_t>(side) * 8u + static_cast<uint32_t>(players));

    // Lakes where the cells meet (in the middle of a single row).
    const int lake = std::min(cellW, cellH) / 7;
    for (int i = 1; i < columns; ++i)
        for (int j = 1; j < std::max(rows, 2); ++j)
            PaintLake(*world, paint, draw, i * cellW, rows == 1 ? side / 2 : j * cellH, lake);

    for (int p = 1; p <= players; ++p) {
        const SMapPlayer& s = m.players[static_cast<size_t>(p - 1)];
        const int x = s.x, y = s.y;
        const uint8_t owner = static_cast<uint8_t>(p);
        if (s.race == RACE_DARK) {
            AddDarkTribeStart(m, *world, p, x, y);
            continue;
        }
        OwnCastleLand(*world, paint, x, y, owner);
        // The castle with two swordsmen and two bowmen, the storage beside it.
        SMapBuilding& castle = AddStartBuilding(m, BUILDING_CASTLE, p, x, y);
        castle.useSoldiers = true;
        castle.soldiers[0] = 2;
        castle.soldiers[3] = 2;
        AddStartBuilding(m, BUILDING_STORAGEAREA, p, x + 7, y);
        // A small guard tower on the castle's land, as a computer's mission
        // start has one: until a sawmill stands the computer puts its
        // residences near its first small tower, and without one it looks
        // for their place around the map's origin, far from its land.
        AddStartBuilding(m, BUILDING_GUARDTOWERSMALL, p, x - 8, y - 5);
        // A barracks for the start weapons, west of the piles: the computer
        // plans one only once it has a working weaponsmith, far into the
        // hour, and its soldiers are what holds its land against a raid.
        AddStartBuilding(m, BUILDING_BARRACKS, p, x + kBarracksDX, y + kBarracksDY);
        paint.Keep(x + kBarracksDX, y + kBarracksDY, 3);
        int slot = 0;
        const int px = x - 10, py = y + 3;
        for (const SGoods& g : kStartGoods)
            AddPiles(m.piles, slot, px, py, static_cast<uint8_t>(g.good), g.amount);
        AddUnits(m.homlings, x - 10, y + 10, kCarrier, p, kSoakCarriers);
        paint.Keep(x, y + 6, 12);
        PaintSurroundings(paint, draw, x, y);
        PaintMountain(*world, paint, draw, x + 16, y - 8);
    }
    m.world = world;
    m.script = Script(m.players);
    return m;
}

} // namespace mapwriter
