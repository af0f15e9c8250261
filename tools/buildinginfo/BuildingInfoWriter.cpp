/*
 * Builds building records and job triggers in memory and turns them into two flat byte files.
 * BuildingRecord derives a plain record from a footprint size, the helpers for huts, smiths and
 * mines refine it, and the set functions collect the results into race blocks. KeepAccessClear
 * then has to run once a record's piles are final, because it widens the rows and the box from
 * them. Writing goes through one byte buffer in a fixed field order without tags or padding, so a
 * field moved, added or resized shifts whatever follows it for the reader.
 */
#include "buildinginfo/BuildingInfoWriter.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "Utils/ByteOrder.h"
#include "baselib/ReplaceFile.h"
#include "defines/DefineArrays.h"

namespace buildinginfo {

namespace {

// Append-only output buffer. Numbers have fixed widths; a name has no length before it and ends at
// the end character, so it must not contain that character.
class CBytes {
public:
    explicit CBytes(char tokenEnd) : m_cEnd(tokenEnd) {}
    // Keeps the low eight bits: an offset of -2 is stored as 0xFE. Counts written this way must
    // stay at 255 or below, or the stored count no longer matches the list that follows.
    void Byte(int v) { m_vOut.push_back(static_cast<uint8_t>(v)); }
    void Short(int v)
    {
        uint8_t b[2];
        ByteOrder::PutLE16(b, static_cast<uint16_t>(v));
        m_vOut.insert(m_vOut.end(), b, b + 2);
    }
    // The 64-bit parameter takes negative coordinates, unsigned row masks and list sizes alike
    // without a narrowing conversion; the low 32 bits are written.
    void Int(int64_t v)
    {
        uint8_t b[4];
        ByteOrder::PutLE32(b, static_cast<uint32_t>(v));
        m_vOut.insert(m_vOut.end(), b, b + 4);
    }
    // An empty name still writes the end character, which keeps the field's place in the sequence.
    void Token(const std::string& name)
    {
        m_vOut.insert(m_vOut.end(), name.begin(), name.end());
        m_vOut.push_back(static_cast<uint8_t>(m_cEnd));
    }
    // Moves the buffer out, so it is called last, once everything is written.
    std::vector<uint8_t> Take() { return std::move(m_vOut); }

private:
    char m_cEnd;
    std::vector<uint8_t> m_vOut;
};

// Writes one record. Lists of variable length are preceded by their count, while the job
// animations and extra defines have ten slots and no count.
void WriteRecord(CBytes& out, const SRecord& r)
{
    out.Token(r.type);
    // The row count closes this group of six bytes; the cast gives the braced list a single
    // element type.
    for (int v : {r.anchorX, r.anchorY, r.stone, r.board, r.gold, static_cast<int>(r.rows.size())})
        out.Byte(v);
    for (const auto& row : r.rows)
        for (uint32_t m : row)
            out.Int(m);
    // Water rows follow after all the footprint rows, 12 bytes for each footprint row. A shorter
    // list is filled up with zeros: the shipyard sets three, but KeepAccessClear grows its
    // footprint to five rows for the pile at dy 2, so the last two are written as zero. Surplus
    // water rows are dropped.
    if (HasWaterRows(r.type))
        for (size_t i = 0; i < r.rows.size(); ++i)
            for (uint32_t m : i < r.waterRows.size() ? r.waterRows[i] : std::array<uint32_t, 3>{})
                out.Int(m);
    out.Byte(static_cast<int>(r.builderPlaces.size()));
    for (const auto& p : r.builderPlaces)
        for (int v : p)
            out.Byte(v);
    for (int v : {r.ensignDX, r.ensignDY, r.doorDX, r.doorDY, r.vehicleDX, r.vehicleDY, r.box[0], r.box[1], r.box[2],
                  r.box[3], static_cast<int>(r.piles.size())})
        out.Byte(v);
    for (const SPile& p : r.piles) {
        out.Byte(p.dx);
        out.Byte(p.dy);
        out.Token(p.good);
        out.Byte(p.roleKind);
        out.Byte(p.patchMode);  // before the gfx variant
        out.Byte(p.gfxVariant);
        out.Int(p.patchX);
        out.Int(p.patchY);
    }
    out.Byte(static_cast<int>(r.places.size()));
    for (const SPlace& p : r.places) {
        out.Int(p.x);
        out.Int(p.y);
        out.Byte(p.direction);
        out.Byte(p.kind);
    }
    out.Byte(r.workerPatch);
    out.Int(r.miniFlagX);
    out.Int(r.miniFlagY);
    out.Token(r.roleKind);
    out.Token(r.worker);
    out.Token(r.tool);
    out.Byte(r.productionDelay);
    for (int32_t v : {r.residentMax, r.towerRange, r.reservedValue, r.workingRadius})
        out.Int(v);
    out.Token(r.reservedDefine);
    out.Byte(r.hitPoints);
    out.Byte(r.reservedByte);
    // This count takes four bytes, unlike the one-byte counts of rows, builder places, piles and
    // places.
    out.Int(static_cast<int64_t>(r.products.size()));
    for (const std::string& p : r.products)
        out.Token(p);
    // Ten slots are written whatever the list holds, and entries past the tenth are left out. An
    // unused slot isn't all empty: its mode token is the default "PERMANENT".
    for (size_t i = 0; i < 10; ++i) {
        const SJobAnim a = i < r.jobAnims.size() ? r.jobAnims[i] : SJobAnim();
        out.Token(a.animation);
        out.Token(a.mode);
        out.Byte(a.parameter);
        out.Byte(a.state);
        out.Token(a.sound);
        out.Byte(a.soundFrame);
        out.Byte(a.chance);
    }
    for (size_t i = 0; i < 10; ++i)
        out.Token(i < r.extraDefines.size() ? r.extraDefines[i] : std::string());
}

// The trigger's fields in file order. The effect's offsets take two bytes, so negative values keep
// their 16-bit two's complement form; the other numbers take one byte.
void WriteTrigger(CBytes& out, const STrigger& t)
{
    out.Token(t.id);
    out.Token(t.animation);
    out.Byte(t.state);
    out.Byte(t.frameCount);
    out.Token(t.define);
    out.Token(t.sound);
    out.Byte(t.soundChance);
    out.Byte(t.soundFrame);
    out.Token(t.effect);
    out.Short(t.effectX);
    out.Short(t.effectY);
    out.Byte(t.effectFlags);  // before the duration
    out.Byte(t.effectDuration);
    out.Token(t.effectSound);
    out.Byte(t.effectSoundChance);
    out.Byte(t.effectSoundFrame);
}

// A one-row footprint of w x h elements with the anchor at its bottom
// middle: rows of w bits from column -w/2.
std::vector<std::array<uint32_t, 4>> Footprint(int w, int h)
{
    // Column c is bit 31 - c, so column 0 is the top bit. The w bits are first pushed to the top,
    // then moved right to start at column 16 - w/2. For w = 3 this gives 0xE0000000 >> 15 =
    // 0x1C000, columns 15 to 17; for w = 6 it gives 0x7E000, columns 13 to 18. The test for 32
    // avoids a shift by the full width, which is undefined; w must be from 1 to 32.
    const uint32_t mask = ((w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1u) << (32 - w)) >> (16 - w / 2);
    std::vector<std::array<uint32_t, 4>> rows;
    // The bottom row gets no object mask, so a footprint of one row has none at all.
    for (int y = 0; y < h; ++y)
        rows.push_back({mask, mask, mask, y == h - 1 ? 0u : mask});
    return rows;
}

// The patch fields and the gfx variant keep their defaults. The offsets count from the anchor,
// with positive dy below it.
SPile Pile(int dx, int dy, const char* good, int roleKind)
{
    SPile p;
    p.dx = dx;
    p.dy = dy;
    p.good = good;
    p.roleKind = roleKind;
    return p;
}

// The elements a building needs free around its body, taken into its
// building rows (placement checks them and marks them as building ground,
// so no later building covers them): its ensign, where the site's piles
// and its economic sector are found; its door; its builders' places; its
// piles. Below the anchor row the rows grow as far as these reach.
void KeepAccessClear(SRecord& r)
{
    // A place listed twice, such as a pile on a builder's place, does no harm: the bits are ORed
    // and the box takes minimum and maximum.
    std::vector<std::pair<int, int>> marks = {{r.ensignDX, r.ensignDY}, {r.doorDX, r.doorDY}};
    for (const auto& p : r.builderPlaces)
        marks.emplace_back(p[0], p[1]);
    for (const SPile& p : r.piles)
        marks.emplace_back(p.dx, p.dy);
    for (const auto& [dx, dy] : marks) {
        // Turns an offset into a row index and a bit of the row mask. A woodcutter's hut has its
        // anchor at column 16, row 4, so its ensign at (4, 0) is bit 11 of row 4 and its log pile
        // at (2, 1) is bit 13 of row 5. Marks above the first row or outside the 32 columns are
        // skipped and don't widen the box either.
        const int row = r.anchorY + dy, bit = 31 - r.anchorX - dx;
        if (row < 0 || bit < 0 || bit > 31)
            continue;
        // New rows start with four zero masks. The hut's five rows become six here, since its door
        // lies at dy 1.
        while (static_cast<int>(r.rows.size()) <= row)
            r.rows.push_back({0, 0, 0, 0});
        // Sets the bit in the building mask alone; the level, block and object masks stay as the
        // footprint made them.
        r.rows[static_cast<size_t>(row)][0] |= 1u << bit;
        // The box covers every element the rows block: the computers keep
        // their planned buildings' boxes apart.
        r.box[0] = std::min(r.box[0], dx);
        r.box[1] = std::max(r.box[1], dx);
        r.box[2] = std::min(r.box[2], dy);
        r.box[3] = std::max(r.box[3], dy);
    }
}

// The huts and houses the economy grows from: footprints of some 30
// elements, as a square of land holds a few of them, at the costs of a
// small building.
constexpr int kHutW = 6, kHutH = 5;
constexpr int kHutBoards = 4, kHutStones = 2;

// Replaces the costs BuildingRecord derives from the size, which would be 8 boards and 5 stones
// for 6 x 5, by 4 boards and 2 stones. Each column beyond the usual width adds a board, so the
// sawmill, 7 wide, costs 5.
SRecord Hut(const char* type, const char* role, int w = kHutW)
{
    SRecord r = BuildingRecord(type, role, w, kHutH);
    r.board = kHutBoards + (w - kHutW);
    r.stone = kHutStones;
    return r;
}

// A smith of three by three elements: iron bars and coal on its left, its
// products' piles on its right in the order they are given.
SRecord Smith(const char* type, std::initializer_list<const char*> products, const char* job)
{
    // Places for at most five products, and the loop below doesn't check the number. The tool
    // smith uses all five; a longer product list needs more entries here first.
    static constexpr std::pair<int, int> kOutputs[] = {{2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}};
    SRecord r = BuildingRecord(type, "HOUSE_KIND_PRODUCTION", 3, 3);
    r.worker = "HOMLING_SMITH";
    r.tool = "GOOD_HAMMER";
    r.piles = {Pile(-2, 1, "GOOD_IRONBAR", 1), Pile(-2, 2, "GOOD_COAL", 1)};
    size_t k = 0;
    for (const char* good : products) {
        r.piles.push_back(Pile(kOutputs[k].first, kOutputs[k].second, good, 0));
        ++k;
    }
    // The record's products are names of job lists, not of goods; the goods appear in the piles.
    r.products = {job};
    return r;
}

// A mine of two by two elements: its three foods on its left in the order
// given, the ore on its right.
SRecord Mine(const char* type, const char* first, const char* second, const char* third, const char* ore,
             const char* job)
{
    SRecord r = BuildingRecord(type, "HOUSE_KIND_MINE", 2, 2);
    r.worker = "HOMLING_MINEWORKER";
    r.tool = "GOOD_PICKAXE";
    // The footprint ends at dy 0, so piles at dy 1 and 2 lie below it. The third food goes to (-1,
    // 2) because (-1, 1) is already a builder's place.
    r.piles = {Pile(-2, 1, first, 1), Pile(-2, 2, second, 1), Pile(-1, 2, third, 1), Pile(2, 1, ore, 0)};
    r.workingRadius = 4;
    r.products = {job};
    return r;
}

// The records the first three races share. They are returned without KeepAccessClear applied, so
// that the caller can still add piles.
std::vector<SRecord> CommonRecords()
{
    std::vector<SRecord> v;
    SRecord wood = Hut("BUILDING_WOODCUTTERHUT", "HOUSE_KIND_GATHER");
    wood.worker = "HOMLING_WOODCUTTER";
    wood.tool = "GOOD_AXE";
    wood.piles = {Pile(2, 1, "GOOD_LOG", 0)};
    wood.workingRadius = 8;
    wood.productionDelay = 2;
    wood.products = {"JOB_WOODCUTTER_WORK"};
    // In field order: animation, mode, parameter 1, state 0, then the sound, played at frame 3
    // with chance 0, which reads as 100.
    wood.jobAnims = {{"BUILDING_WOODCUTTERHUT_STANDARD", "PERMANENT", 1, 0, "SOUND_WORK_AXE", 3, 0}};
    v.push_back(wood);
    SRecord stone = Hut("BUILDING_STONECUTTERHUT", "HOUSE_KIND_GATHER");
    stone.worker = "HOMLING_STONECUTTER";
    stone.tool = "GOOD_PICKAXE";
    stone.piles = {Pile(2, 1, "GOOD_STONE", 0)};
    stone.workingRadius = 8;
    stone.products = {"JOB_STONECUTTER_WORK"};
    v.push_back(stone);
    // No piles: its worker plants saplings in the working area. The size of
    // the other huts, as the computer players plan it beside them.
    SRecord forester = Hut("BUILDING_FORESTERHUT", "HOUSE_KIND_SIMPLE");
    forester.worker = "HOMLING_FORESTER";
    forester.tool = "GOOD_SHOVEL";
    forester.workingRadius = 6;
    forester.productionDelay = 2;
    v.push_back(forester);
    SRecord hunter = BuildingRecord("BUILDING_HUNTERHUT", "HOUSE_KIND_GATHER", 2, 2);
    hunter.worker = "HOMLING_HUNTER";
    hunter.tool = "GOOD_BOW";
    hunter.piles = {Pile(2, 1, "GOOD_MEAT", 0)};
    hunter.workingRadius = 16;
    hunter.products = {"JOB_HUNTER_HUNT"};
    v.push_back(hunter);
    SRecord saw = Hut("BUILDING_SAWMILL", "HOUSE_KIND_WORKUP", kHutW + 1);
    saw.worker = "HOMLING_SAWMILLWORKER";
    saw.tool = "GOOD_SAW";
    saw.piles = {Pile(-2, 1, "GOOD_LOG", 1), Pile(2, 1, "GOOD_BOARD", 0)};
    saw.products = {"JOB_SAWMILLWORKER_WORK"};
    v.push_back(saw);
    v.push_back(Smith("BUILDING_TOOLSMITH", {"GOOD_AXE", "GOOD_PICKAXE", "GOOD_SAW", "GOOD_HAMMER", "GOOD_SHOVEL"},
                      "JOB_TOOLSMITH_WORK"));
    v.push_back(Mine("BUILDING_COALMINE", "GOOD_BREAD", "GOOD_MEAT", "GOOD_FISH", "GOOD_COAL", "JOB_COAL_MINER_WORK"));
    // The iron chain a barracks waits for: ore, bars, then weapons.
    v.push_back(Mine("BUILDING_IRONMINE", "GOOD_MEAT", "GOOD_BREAD", "GOOD_FISH", "GOOD_IRONORE", "JOB_IRON_MINER_WORK"));
    SRecord smelter = Hut("BUILDING_SMELTIRON", "HOUSE_KIND_WORKUP", kHutW + 1);
    smelter.worker = "HOMLING_SMELTER";
    smelter.piles = {Pile(-2, 1, "GOOD_IRONORE", 1), Pile(-2, 2, "GOOD_COAL", 1), Pile(2, 1, "GOOD_IRONBAR", 0)};
    smelter.products = {"JOB_SMELTERIRON_WORK"};
    v.push_back(smelter);
    v.push_back(Smith("BUILDING_WEAPONSMITH", {"GOOD_SWORD", "GOOD_BOW"}, "JOB_WEAPONSMITH_WORK"));
    // The residences the computer players plan, small to big.
    for (const auto& [type, residents] : {std::pair{"BUILDING_RESIDENCESMALL", 4}, std::pair{"BUILDING_RESIDENCEMEDIUM", 8},
                                          std::pair{"BUILDING_RESIDENCEBIG", 12}}) {
        // The integer division gives widths 6, 7 and 7 for 4, 8 and 12 residents, and so 4, 5 and
        // 5 boards.
        SRecord house = Hut(type, "HOUSE_KIND_RESIDENCE", kHutW + residents / 8);
        house.residentMax = residents;
        house.worker = "HOMLING_CARRIER";  // a residence releases carriers
        v.push_back(house);
    }
    SRecord store = BuildingRecord("BUILDING_STORAGEAREA", "HOUSE_KIND_STORAGE", 3, 3);
    // i % 2 picks the column and i / 2 the row: the piles come out at (-1, 1), (1, 1), (-1, 2) and
    // (1, 2).
    for (int i = 0; i < 4; ++i)
        store.piles.push_back(Pile(-1 + i % 2 * 2, 1 + i / 2, "GOOD_NO_GOOD", 4));
    v.push_back(store);
    SRecord barracks = BuildingRecord("BUILDING_BARRACKS", "HOUSE_KIND_BARRACK", 3, 3);
    barracks.piles = {Pile(-2, 1, "GOOD_SWORD", 1), Pile(-2, 2, "GOOD_BOW", 1), Pile(2, 1, "GOOD_ARMOR", 1),
                      Pile(2, 2, "GOOD_GOLDBAR", 1)};
    v.push_back(barracks);
    // Its worker watches; the alarm is the race's lookout trigger.
    SRecord lookout = BuildingRecord("BUILDING_LOOKOUTTOWER", "HOUSE_KIND_LOOKOUTTOWER", 2, 2);
    lookout.worker = "HOMLING_HEALER";
    v.push_back(lookout);
    SRecord tower = BuildingRecord("BUILDING_GUARDTOWERSMALL", "HOUSE_KIND_MILITARY", 2, 2);
    // Each place is x, y, direction and kind: one ranged place above, two melee places at the
    // sides.
    tower.places = {{0, -20, 0, 1}, {-8, 0, 1, 0}, {8, 0, 2, 0}};
    tower.towerRange = 12;
    v.push_back(tower);
    // Between the small tower and the castle: five places, the first above
    // the door (ranged), two more ranged above, two melee below.
    SRecord big = BuildingRecord("BUILDING_GUARDTOWERBIG", "HOUSE_KIND_MILITARY", 3, 3);
    big.places = {{0, -26, 0, 1}, {-10, -14, 1, 1}, {10, -14, 2, 1}, {-10, 0, 3, 0}, {10, 0, 4, 0}};
    big.towerRange = 14;
    big.stone = 5;
    big.board = 5;
    big.gold = 1;
    v.push_back(big);
    SRecord castle = BuildingRecord("BUILDING_CASTLE", "HOUSE_KIND_CASTLE", 4, 4);
    castle.places = {{0, -30, 0, 1}, {-12, -8, 1, 1}, {12, -8, 2, 0}, {-12, 8, 3, 0}, {12, 8, 4, 0}};
    castle.towerRange = 16;
    // These costs replace the 4 stones and 6 boards that a 4 x 4 footprint would give.
    castle.stone = 10;
    castle.board = 10;
    castle.gold = 5;
    v.push_back(castle);
    SRecord port = BuildingRecord("BUILDING_PORT", "HOUSE_KIND_TRADE", 3, 3);
    port.piles = {Pile(-2, 1, "GOOD_NO_GOOD", 4), Pile(-2, 2, "GOOD_NO_GOOD", 4)};
    port.vehicleDX = 0;
    // One row above the footprint, whose top row is at dy -2. KeepAccessClear doesn't take the
    // vehicle's place into the rows.
    port.vehicleDY = -3;
    v.push_back(port);
    // A copy, so later changes to the port's piles or vehicle place above carry over to this
    // variant.
    SRecord portA = port;  // the variant as placed on a north coast
    portA.type = "BUILDING_PORTA";
    // One entry per footprint row from the top, so the masks stand in the anchor's row. 0x8000 is
    // the anchor's column, 0x10000 the one to its left and 0x18000 both.
    portA.waterRows = {{0, 0, 0}, {0, 0, 0}, {0x8000u, 0x10000u, 0x18000u}};
    v.push_back(portA);
    SRecord market = BuildingRecord("BUILDING_MARKETPLACE", "HOUSE_KIND_TRADE", 3, 3);
    market.piles = {Pile(-2, 1, "GOOD_NO_GOOD", 4), Pile(2, 1, "GOOD_NO_GOOD", 4)};
    market.vehicleDX = 2;
    market.vehicleDY = 2;
    v.push_back(market);
    return v;
}

} // namespace

// A 3 x 3 building, for example, gets its anchor at (16, 2), 5 boards, 3 stones, its ensign at (2,
// 0) and the box -1 to 1 by -2 to 0. The door and builder places lie in the row below the
// footprint, which doesn't exist until KeepAccessClear adds it. h must be at least 1.
SRecord BuildingRecord(const char* type, const char* role, int w, int h)
{
    SRecord r;
    r.type = type;
    r.roleKind = role;
    // Has to agree with Footprint, which centres its bits on column 16; another value would shift
    // the offsets against the masks.
    r.anchorX = 16;
    r.anchorY = h - 1;
    r.rows = Footprint(w, h);
    r.board = 2 + w;
    r.stone = h;
    r.ensignDX = w / 2 + 1;
    r.ensignDY = 0;
    r.doorDX = 0;
    r.doorDY = 1;
    r.box = {-w / 2, w / 2, -(h - 1), 0};
    r.builderPlaces = {{-1, 1, 0}, {1, 1, 1}};
    return r;
}

// Looks the name up in the define table and tests its number against two inclusive ranges. An
// unknown name gives false. The answer decides how many bytes WriteRecord emits, so it must match
// what the reader expects for the type.
bool HasWaterRows(const std::string& type)
{
    for (int i = 0; i < kBuildingTypeStringsFirstCount; ++i)
        if (type == asBuildingTypeStrings[i].m_pszName) {
            const int t = asBuildingTypeStrings[i].m_iValue;
            return (t >= 52 && t <= 63) || (t >= 76 && t <= 79);
        }
    return false;
}

// The blocks follow one another with no count in front, and a race is written as a number.
std::vector<uint8_t> BuildingInfoFile(const std::vector<SRaceBlock>& blocks, char tokenEnd)
{
    CBytes out(tokenEnd);
    for (const SRaceBlock& b : blocks) {
        out.Int(b.race);
        out.Int(static_cast<int64_t>(b.records.size()));
        for (const SRecord& r : b.records)
            WriteRecord(out, r);
    }
    return out.Take();
}

// Unlike the building file, this one starts with the number of blocks and names each race by a
// token.
std::vector<uint8_t> BuildingTriggerFile(const std::vector<STriggerBlock>& blocks, char tokenEnd)
{
    CBytes out(tokenEnd);
    out.Int(static_cast<int64_t>(blocks.size()));
    for (const STriggerBlock& b : blocks) {
        out.Token(b.race);
        out.Int(static_cast<int64_t>(b.entries.size()));
        for (const STrigger& t : b.entries)
            WriteTrigger(out, t);
    }
    return out.Take();
}

std::vector<SRaceBlock> MinimalBuildingInfo()
{
    const std::vector<SRecord> common = CommonRecords();
    // Each block gets its own copy of the common records, so the barracks below can differ by
    // race. A block's position equals its race number, which the indexing below relies on.
    std::vector<SRaceBlock> blocks = {{0, common}, {1, common}, {2, common}, {3, {}}};
    // The Vikings' and the Maya's barracks also keep their third kind's weapon.
    for (const auto& [block, weapon] : {std::pair{1, "GOOD_BATTLEAXE"}, std::pair{2, "GOOD_BLOWGUN"}})
        for (SRecord& r : blocks[static_cast<size_t>(block)].records)
            if (r.type == "BUILDING_BARRACKS")
                r.piles.push_back(Pile(3, 1, weapon, 1));
    SRecord farm = BuildingRecord("BUILDING_MUSHROOMFARM", "HOUSE_KIND_MUSHROOMFARM", 3, 2);
    farm.worker = "HOMLING_MUSHROOMFARMER";
    farm.products = {"JOB_MUSHROOMFARMER_WORK"};
    farm.workingRadius = 6;
    // The harvest, the storing and the fill picture (its frames are the capacity).
    farm.jobAnims = {{"BUILDING_MUSHROOMFARM_FLOW", "EVENT", 0, 0, "", 0, 0},
                     {"BUILDING_MUSHROOMFARM_OPEN", "EVENT", 0, 1, "", 0, 0},
                     {"BUILDING_MUSHROOMFARM_GROW", "EVENT", 0, 2, "", 0, 0}};
    SRecord temple = BuildingRecord("BUILDING_DARKTEMPLE", "HOUSE_KIND_DARKTEMPLE", 3, 3);
    temple.worker = "HOMLING_SHAMAN";
    temple.products = {"JOB_SHAMAN_WORK"};
    // Not the common castle: two places instead of five, no tower range, and the costs that follow
    // from the size.
    SRecord castle = BuildingRecord("BUILDING_CASTLE", "HOUSE_KIND_CASTLE", 4, 4);
    castle.places = {{0, -30, 0, 1}, {-12, 8, 3, 0}};
    blocks[3].records = {farm, temple, castle};
    // Comes last so that the barracks' extra pile at (3, 1) is included; it sets bit 12 of row 3
    // and widens the box to 3.
    for (SRaceBlock& b : blocks)
        for (SRecord& r : b.records)
            KeepAccessClear(r);
    return blocks;
}

// Returned without KeepAccessClear, like the common records; WorkingBuildingInfo applies it.
std::vector<SRecord> WorkingRoleRecords()
{
    std::vector<SRecord> v;
    // The third weapon takes the output place (3, 1).
    v.push_back(Smith("BUILDING_WEAPONSMITH", {"GOOD_SWORD", "GOOD_BOW", "GOOD_BATTLEAXE"}, "JOB_WEAPONSMITH_WORK"));
    v.push_back(Mine("BUILDING_GOLDMINE", "GOOD_FISH", "GOOD_BREAD", "GOOD_MEAT", "GOOD_GOLDORE", "JOB_GOLD_MINER_WORK"));
    // Two job lists: fetching logs and burning them.
    SRecord charcoal = Hut("BUILDING_CHARCOALMAKER", "HOUSE_KIND_WORKUP");
    charcoal.worker = "HOMLING_CHARCOALMAKER";
    charcoal.piles = {Pile(-2, 1, "GOOD_LOG", 1), Pile(2, 1, "GOOD_COAL", 0)};
    charcoal.products = {"JOB_CHARCOALMAKER_GET_LOG", "JOB_CHARCOALMAKER_WORK"};
    v.push_back(charcoal);
    SRecord ranch = BuildingRecord("BUILDING_ANIMALRANCH", "HOUSE_KIND_ANIMALRANCH", 3, 2);
    ranch.worker = "HOMLING_FARMERANIMALS";
    ranch.piles = {Pile(-2, 1, "GOOD_GRAIN", 1), Pile(-2, 2, "GOOD_WATER", 1), Pile(2, 1, "GOOD_PIG", 0)};
    ranch.productionDelay = 2;
    ranch.products = {"JOB_FARMERANIMALS_WORK"};
    v.push_back(ranch);
    // Its animals leave as donkeys: no output pile.
    SRecord donkeys = BuildingRecord("BUILDING_DONKEYRANCH", "HOUSE_KIND_ANIMALRANCH", 3, 2);
    donkeys.worker = "HOMLING_FARMERANIMALS";
    donkeys.piles = {Pile(-2, 1, "GOOD_GRAIN", 1), Pile(-2, 2, "GOOD_WATER", 1)};
    donkeys.productionDelay = 2;
    donkeys.products = {"JOB_FARMERDONKEYS_WORK"};
    v.push_back(donkeys);
    SRecord hall = BuildingRecord("BUILDING_VEHICLEHALL", "HOUSE_KIND_WORKSHOP", 3, 3);
    hall.worker = "HOMLING_VEHICLEMAKER";
    hall.tool = "GOOD_HAMMER";
    hall.piles = {Pile(-2, 1, "GOOD_BOARD", 1), Pile(-2, 2, "GOOD_IRONBAR", 1)};
    hall.vehicleDX = 0;
    // The hall's vehicle place is below the anchor row, the shipyard's above its top row.
    hall.vehicleDY = 3;
    v.push_back(hall);
    SRecord yard = BuildingRecord("BUILDING_SHIPYARDA", "HOUSE_KIND_WORKSHOP", 3, 3);
    yard.worker = "HOMLING_SHIPYARDWORKER";
    yard.tool = "GOOD_HAMMER";
    yard.piles = {Pile(-2, 1, "GOOD_BOARD", 1), Pile(-2, 2, "GOOD_AMMO", 1)};
    yard.waterRows = {{0, 0, 0}, {0, 0, 0}, {0x8000u, 0x10000u, 0x18000u}};
    yard.vehicleDX = 0;
    yard.vehicleDY = -3;
    v.push_back(yard);
    SRecord farm = BuildingRecord("BUILDING_GRAINFARM", "HOUSE_KIND_FARM", 3, 2);
    farm.worker = "HOMLING_FARMERGRAIN";
    farm.tool = "GOOD_SCYTHE";
    farm.piles = {Pile(2, 1, "GOOD_GRAIN", 0)};
    farm.workingRadius = 6;
    farm.productionDelay = 2;
    farm.products = {"JOB_FARMERGRAIN_HARVEST", "JOB_FARMERGRAIN_PLANT"};
    v.push_back(farm);
    SRecord healer = BuildingRecord("BUILDING_HEALERHUT", "HOUSE_KIND_SIMPLE", 2, 2);
    healer.worker = "HOMLING_HEALER";
    healer.workingRadius = 6;
    healer.productionDelay = 2;
    healer.products = {"JOB_HEALER_WORK"};
    v.push_back(healer);
    // The smallest footprint: one row with the single bit 0x8000 and no object mask.
    v.push_back(BuildingRecord("BUILDING_EYECATCHER01", "HOUSE_KIND_EYECATCHER", 1, 1));
    return v;
}

std::vector<SRaceBlock> WorkingBuildingInfo()
{
    std::vector<SRaceBlock> blocks = MinimalBuildingInfo();
    // MinimalBuildingInfo has already widened its own records, so just the extra ones still need
    // it, before they are copied into the blocks.
    std::vector<SRecord> extra = WorkingRoleRecords();
    for (SRecord& r : extra)
        KeepAccessClear(r);
    // A working record of a type the common set has replaces it.
    for (SRaceBlock& b : blocks) {
        // The fourth race keeps its own short set.
        if (b.race == 3)
            continue;
        for (const SRecord& r : extra) {
            // Replacing in place keeps the record's position. With this, the weapon smith with
            // three products takes over from the one with two in all three blocks. Types not found
            // are appended.
            auto same = std::find_if(b.records.begin(), b.records.end(),
                                     [&](const SRecord& c) { return c.type == r.type; });
            if (same != b.records.end())
                *same = r;
            else
                b.records.push_back(r);
        }
    }
    return blocks;
}

// The same three entries go to each of the three races. The stop trigger has nothing but its id,
// so its other names are written as bare end characters.
std::vector<STriggerBlock> MinimalBuildingTriggers()
{
    STrigger lookout;
    lookout.id = "TRIGGER_LOOKOUT";
    lookout.animation = "BUILDING_LOOKOUTTOWER_MOVEBELL";
    lookout.frameCount = 8;
    STrigger start;
    start.id = "TRIGGER_START_SLOT0";
    start.animation = "BUILDING_WOODCUTTERHUT_STANDARD";
    start.effect = "EFFECT_ANIM_SMOKE";
    start.effectDuration = 10;
    start.effectFlags = 1;
    STrigger stop;
    stop.id = "TRIGGER_STOP_SLOT0";
    std::vector<STriggerBlock> blocks;
    for (const char* race : {"RACE_ROMAN", "RACE_VIKING", "RACE_MAYA"})
        blocks.push_back({race, {lookout, start, stop}});
    return blocks;
}

bool WriteBuildingFiles(const std::string& folder, std::string* error)
{
    namespace fs = std::filesystem;
    // An empty folder name stands for the current directory.
    const fs::path dir = fs::path(folder.empty() ? "." : folder) / "GameData";
    std::error_code ec;
    // The error code isn't tested here; if the directory can't be made, writing the first file
    // fails and reports it.
    fs::create_directories(dir, ec);
    // Both files are built in memory before either is written.
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        {"buildingInfo.bin", BuildingInfoFile(WorkingBuildingInfo())},
        {"BuildingTrigger.bin", BuildingTriggerFile(MinimalBuildingTriggers())},
    };
    for (const auto& [name, bytes] : files) {
        // Stops at the first failure, so the building file may already be replaced when the
        // trigger file fails. The error pointer may be null.
        if (!ReplaceFileContents((dir / name).string().c_str(), bytes.data(), bytes.size())) {
            if (error)
                *error = "cannot write '" + (dir / name).string() + "'";
            return false;
        }
    }
    return true;
}

} // namespace buildinginfo
