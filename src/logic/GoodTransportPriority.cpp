/*
 * Keeps the order in which a race's goods are transported, as one rank per good: 1 comes first and
 * 0 marks a good that is not listed. The listed ranks must be exactly 1 to m_iCount, each used
 * once. The methods for the three races pass a table of configured and built-in ranks to
 * CreateFrom, which falls back to the built-in ones when the configured ones break that rule.
 * ChangePriority keeps the rule by moving or swapping ranks, and GetSortedGoods reads the order
 * out. Load refuses a saved state that breaks it, so the other methods can rely on it.
 */
#include "logic/GoodTransportPriority.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkFieldReader.h"
#include "baselib/ChunkFieldWriter.h"
#include "baselib/ClassRegistry.h"
#include "baselib/DbgReport.h"
#include "baselib/QWException.h"
#include "logic/RacePriorities.h"

// Start value until Install hands the address of this variable to the class registration.
uint32_t CGoodTransportPriority::m_iClassID = 0xFFFFFFFFu;

// Each of these variables names a configuration section, a key and a default rank. The defaults of
// one race together must be a permutation: 1 to 28 for the Romans, 1 to 29 for the Vikings and 1
// to 30 for the Mayas. The same numbers stand again as built-in ranks in the tables below, so a
// changed default has to be changed there too, or the fallback order differs from the default one.
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_AGAVE("TransportPriority", "MAYA_AGAVE", 27);
// Rank 7 goes to a good that only one race lists, ammo here and the battle axe for the Vikings.
// The Mayas have no such good at 7, so their ranks from the rod on are one lower.
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_AMMO("TransportPriority", "ROMAN_AMMO", 7);
// Armor has the last Roman rank, 28. A further Roman good would need rank 29, or a shift of the
// ranks behind the place it takes.
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_ARMOR("TransportPriority", "ROMAN_ARMOR", 28);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_ARMOR("TransportPriority", "VIKING_ARMOR", 28);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_ARMOR("TransportPriority", "MAYA_ARMOR", 30);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_AXE("TransportPriority", "ROMAN_AXE", 25);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_AXE("TransportPriority", "VIKING_AXE", 26);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_AXE("TransportPriority", "MAYA_AXE", 25);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_BATTLEAXE("TransportPriority", "VIKING_BATTLEAXE", 7);
// The blowgun takes rank 24 between the Maya sword at 23 and axe at 25. It makes up for the
// missing good at 7, so the Maya axe has the same rank as the Roman one.
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_BLOWGUN("TransportPriority", "MAYA_BLOWGUN", 24);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_BOARD("TransportPriority", "ROMAN_BOARD", 3);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_BOARD("TransportPriority", "VIKING_BOARD", 3);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_BOARD("TransportPriority", "MAYA_BOARD", 3);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_BOW("TransportPriority", "ROMAN_BOW", 23);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_BOW("TransportPriority", "VIKING_BOW", 24);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_BOW("TransportPriority", "MAYA_BOW", 22);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_BREAD("TransportPriority", "ROMAN_BREAD", 21);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_BREAD("TransportPriority", "VIKING_BREAD", 21);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_BREAD("TransportPriority", "MAYA_BREAD", 20);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_COAL("TransportPriority", "ROMAN_COAL", 12);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_COAL("TransportPriority", "VIKING_COAL", 12);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_COAL("TransportPriority", "MAYA_COAL", 11);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_FISH("TransportPriority", "ROMAN_FISH", 22);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_FISH("TransportPriority", "VIKING_FISH", 22);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_FISH("TransportPriority", "MAYA_FISH", 21);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_FLOUR("TransportPriority", "ROMAN_FLOUR", 20);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_FLOUR("TransportPriority", "VIKING_FLOUR", 20);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_FLOUR("TransportPriority", "MAYA_FLOUR", 19);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_GOAT("TransportPriority", "MAYA_GOAT", 29);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_GOLDBAR("TransportPriority", "ROMAN_GOLDBAR", 15);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_GOLDBAR("TransportPriority", "VIKING_GOLDBAR", 15);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_GOLDBAR("TransportPriority", "MAYA_GOLDBAR", 14);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_GOLDORE("TransportPriority", "ROMAN_GOLDORE", 11);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_GOLDORE("TransportPriority", "VIKING_GOLDORE", 11);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_GOLDORE("TransportPriority", "MAYA_GOLDORE", 10);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_GRAIN("TransportPriority", "ROMAN_GRAIN", 19);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_GRAIN("TransportPriority", "VIKING_GRAIN", 19);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_GRAIN("TransportPriority", "MAYA_GRAIN", 18);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_GUNPOWDER("TransportPriority", "MAYA_GUNPOWDER", 28);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_HAMMER("TransportPriority", "ROMAN_HAMMER", 16);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_HAMMER("TransportPriority", "VIKING_HAMMER", 16);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_HAMMER("TransportPriority", "MAYA_HAMMER", 15);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_HONEY("TransportPriority", "VIKING_HONEY", 27);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_IRONBAR("TransportPriority", "ROMAN_IRONBAR", 14);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_IRONBAR("TransportPriority", "VIKING_IRONBAR", 14);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_IRONBAR("TransportPriority", "MAYA_IRONBAR", 13);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_IRONORE("TransportPriority", "ROMAN_IRONORE", 10);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_IRONORE("TransportPriority", "VIKING_IRONORE", 10);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_IRONORE("TransportPriority", "MAYA_IRONORE", 9);
// The first six ranks are the same for all three races: log 1, stone 2, board 3, shovel 4, saw 5
// and pickaxe 6.
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_LOG("TransportPriority", "ROMAN_LOG", 1);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_LOG("TransportPriority", "VIKING_LOG", 1);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_LOG("TransportPriority", "MAYA_LOG", 1);
// The last Viking rank. Honey at 27 and armor at 28 come just before it.
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_MEAD("TransportPriority", "VIKING_MEAD", 29);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_MEAT("TransportPriority", "ROMAN_MEAT", 9);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_MEAT("TransportPriority", "VIKING_MEAT", 9);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_MEAT("TransportPriority", "MAYA_MEAT", 8);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_PICKAXE("TransportPriority", "ROMAN_PICKAXE", 6);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_PICKAXE("TransportPriority", "VIKING_PICKAXE", 6);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_PICKAXE("TransportPriority", "MAYA_PICKAXE", 6);
// The pig takes rank 23, so the Viking bow, sword and axe each come one rank later than the Roman
// ones: 24, 25 and 26 instead of 23, 24 and 25.
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_PIG("TransportPriority", "VIKING_PIG", 23);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_ROD("TransportPriority", "ROMAN_ROD", 8);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_ROD("TransportPriority", "VIKING_ROD", 8);
// From here to the sword the Maya ranks run one below the Roman ones, for example water 17 instead
// of 18 and bread 20 instead of 21.
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_ROD("TransportPriority", "MAYA_ROD", 7);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_SAW("TransportPriority", "ROMAN_SAW", 5);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_SAW("TransportPriority", "VIKING_SAW", 5);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_SAW("TransportPriority", "MAYA_SAW", 5);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_SCYTHE("TransportPriority", "ROMAN_SCYTHE", 17);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_SCYTHE("TransportPriority", "VIKING_SCYTHE", 17);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_SCYTHE("TransportPriority", "MAYA_SCYTHE", 16);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_SHEEP("TransportPriority", "ROMAN_SHEEP", 27);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_SHOVEL("TransportPriority", "ROMAN_SHOVEL", 4);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_SHOVEL("TransportPriority", "VIKING_SHOVEL", 4);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_SHOVEL("TransportPriority", "MAYA_SHOVEL", 4);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_STONE("TransportPriority", "ROMAN_STONE", 2);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_STONE("TransportPriority", "VIKING_STONE", 2);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_STONE("TransportPriority", "MAYA_STONE", 2);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_SULFUR("TransportPriority", "ROMAN_SULFUR", 13);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_SULFUR("TransportPriority", "VIKING_SULFUR", 13);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_SULFUR("TransportPriority", "MAYA_SULFUR", 12);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_SWORD("TransportPriority", "ROMAN_SWORD", 24);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_SWORD("TransportPriority", "VIKING_SWORD", 25);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_SWORD("TransportPriority", "MAYA_SWORD", 23);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_TEQUILA("TransportPriority", "MAYA_TEQUILA", 26);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_WATER("TransportPriority", "ROMAN_WATER", 18);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_VIKING_TP_WATER("TransportPriority", "VIKING_WATER", 18);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_MAYA_TP_WATER("TransportPriority", "MAYA_WATER", 17);
CStaticConfigVarInt CGoodTransportPriority::m_iDefault_ROMAN_TP_WINE("TransportPriority", "ROMAN_WINE", 26);

namespace {

// Written by Store and compared by Load. A change of the saved layout needs a new number, or old
// data would be read with the wrong fields.
constexpr uint32_t kVersion = 1;
// Bytes per saved rank. It must match the 16-bit ranks that Store writes and Load reads, since
// Load steps over this field and takes two bytes a rank in any case.
constexpr uint32_t kElementSize = 2;

} // namespace

// Builds the order for a new game object from the race number; the two constructors further down
// restore a saved one instead.
CGoodTransportPriority::CGoodTransportPriority(unsigned char race)
{
    CreateRacePriorities(*this, race);
    // Set only after the ranks are filled. The flag is saved and loaded with them.
    m_bSetUp = 1;
}

void CGoodTransportPriority::CreateRomanPriorities()
{
    // The table is built once but holds pointers to the configuration variables, not their values,
    // so each call reads the ranks configured at that moment. The order of the rows has no effect;
    // the rank alone decides.
    static const SRankKey kKeys[] = {
    {GOOD_AMMO, &CGoodTransportPriority::m_iDefault_ROMAN_TP_AMMO, 7},
    {GOOD_ARMOR, &CGoodTransportPriority::m_iDefault_ROMAN_TP_ARMOR, 28},
    {GOOD_AXE, &CGoodTransportPriority::m_iDefault_ROMAN_TP_AXE, 25},
    {GOOD_BOARD, &CGoodTransportPriority::m_iDefault_ROMAN_TP_BOARD, 3},
    {GOOD_BOW, &CGoodTransportPriority::m_iDefault_ROMAN_TP_BOW, 23},
    {GOOD_BREAD, &CGoodTransportPriority::m_iDefault_ROMAN_TP_BREAD, 21},
    {GOOD_COAL, &CGoodTransportPriority::m_iDefault_ROMAN_TP_COAL, 12},
    {GOOD_FISH, &CGoodTransportPriority::m_iDefault_ROMAN_TP_FISH, 22},
    {GOOD_FLOUR, &CGoodTransportPriority::m_iDefault_ROMAN_TP_FLOUR, 20},
    {GOOD_GOLDBAR, &CGoodTransportPriority::m_iDefault_ROMAN_TP_GOLDBAR, 15},
    {GOOD_GOLDORE, &CGoodTransportPriority::m_iDefault_ROMAN_TP_GOLDORE, 11},
    {GOOD_GRAIN, &CGoodTransportPriority::m_iDefault_ROMAN_TP_GRAIN, 19},
    {GOOD_HAMMER, &CGoodTransportPriority::m_iDefault_ROMAN_TP_HAMMER, 16},
    {GOOD_IRONBAR, &CGoodTransportPriority::m_iDefault_ROMAN_TP_IRONBAR, 14},
    {GOOD_IRONORE, &CGoodTransportPriority::m_iDefault_ROMAN_TP_IRONORE, 10},
    {GOOD_LOG, &CGoodTransportPriority::m_iDefault_ROMAN_TP_LOG, 1},
    {GOOD_MEAT, &CGoodTransportPriority::m_iDefault_ROMAN_TP_MEAT, 9},
    {GOOD_PICKAXE, &CGoodTransportPriority::m_iDefault_ROMAN_TP_PICKAXE, 6},
    {GOOD_ROD, &CGoodTransportPriority::m_iDefault_ROMAN_TP_ROD, 8},
    {GOOD_SAW, &CGoodTransportPriority::m_iDefault_ROMAN_TP_SAW, 5},
    {GOOD_SCYTHE, &CGoodTransportPriority::m_iDefault_ROMAN_TP_SCYTHE, 17},
    {GOOD_SHEEP, &CGoodTransportPriority::m_iDefault_ROMAN_TP_SHEEP, 27},
    {GOOD_SHOVEL, &CGoodTransportPriority::m_iDefault_ROMAN_TP_SHOVEL, 4},
    {GOOD_STONE, &CGoodTransportPriority::m_iDefault_ROMAN_TP_STONE, 2},
    {GOOD_SULFUR, &CGoodTransportPriority::m_iDefault_ROMAN_TP_SULFUR, 13},
    {GOOD_SWORD, &CGoodTransportPriority::m_iDefault_ROMAN_TP_SWORD, 24},
    {GOOD_WATER, &CGoodTransportPriority::m_iDefault_ROMAN_TP_WATER, 18},
    {GOOD_WINE, &CGoodTransportPriority::m_iDefault_ROMAN_TP_WINE, 26},
    };
    // The number of rows becomes the count and so the highest allowed rank. A row added without a
    // matching new rank would make even the built-in order break the rule.
    CreateFrom(kKeys, static_cast<int>(sizeof kKeys / sizeof kKeys[0]));
}

void CGoodTransportPriority::CreateVikingPriorities()
{
    // Lists 29 goods. Goods that only other races use, such as ammo or wine, have no row and so
    // keep rank 0.
    static const SRankKey kKeys[] = {
    {GOOD_ARMOR, &CGoodTransportPriority::m_iDefault_VIKING_TP_ARMOR, 28},
    {GOOD_AXE, &CGoodTransportPriority::m_iDefault_VIKING_TP_AXE, 26},
    {GOOD_BATTLEAXE, &CGoodTransportPriority::m_iDefault_VIKING_TP_BATTLEAXE, 7},
    {GOOD_BOARD, &CGoodTransportPriority::m_iDefault_VIKING_TP_BOARD, 3},
    {GOOD_BOW, &CGoodTransportPriority::m_iDefault_VIKING_TP_BOW, 24},
    {GOOD_BREAD, &CGoodTransportPriority::m_iDefault_VIKING_TP_BREAD, 21},
    {GOOD_COAL, &CGoodTransportPriority::m_iDefault_VIKING_TP_COAL, 12},
    {GOOD_FISH, &CGoodTransportPriority::m_iDefault_VIKING_TP_FISH, 22},
    {GOOD_FLOUR, &CGoodTransportPriority::m_iDefault_VIKING_TP_FLOUR, 20},
    {GOOD_GOLDBAR, &CGoodTransportPriority::m_iDefault_VIKING_TP_GOLDBAR, 15},
    {GOOD_GOLDORE, &CGoodTransportPriority::m_iDefault_VIKING_TP_GOLDORE, 11},
    {GOOD_GRAIN, &CGoodTransportPriority::m_iDefault_VIKING_TP_GRAIN, 19},
    {GOOD_HAMMER, &CGoodTransportPriority::m_iDefault_VIKING_TP_HAMMER, 16},
    {GOOD_HONEY, &CGoodTransportPriority::m_iDefault_VIKING_TP_HONEY, 27},
    {GOOD_IRONBAR, &CGoodTransportPriority::m_iDefault_VIKING_TP_IRONBAR, 14},
    {GOOD_IRONORE, &CGoodTransportPriority::m_iDefault_VIKING_TP_IRONORE, 10},
    {GOOD_LOG, &CGoodTransportPriority::m_iDefault_VIKING_TP_LOG, 1},
    {GOOD_MEAD, &CGoodTransportPriority::m_iDefault_VIKING_TP_MEAD, 29},
    {GOOD_MEAT, &CGoodTransportPriority::m_iDefault_VIKING_TP_MEAT, 9},
    {GOOD_PICKAXE, &CGoodTransportPriority::m_iDefault_VIKING_TP_PICKAXE, 6},
    {GOOD_PIG, &CGoodTransportPriority::m_iDefault_VIKING_TP_PIG, 23},
    {GOOD_ROD, &CGoodTransportPriority::m_iDefault_VIKING_TP_ROD, 8},
    {GOOD_SAW, &CGoodTransportPriority::m_iDefault_VIKING_TP_SAW, 5},
    {GOOD_SCYTHE, &CGoodTransportPriority::m_iDefault_VIKING_TP_SCYTHE, 17},
    {GOOD_SHOVEL, &CGoodTransportPriority::m_iDefault_VIKING_TP_SHOVEL, 4},
    {GOOD_STONE, &CGoodTransportPriority::m_iDefault_VIKING_TP_STONE, 2},
    {GOOD_SULFUR, &CGoodTransportPriority::m_iDefault_VIKING_TP_SULFUR, 13},
    {GOOD_SWORD, &CGoodTransportPriority::m_iDefault_VIKING_TP_SWORD, 25},
    {GOOD_WATER, &CGoodTransportPriority::m_iDefault_VIKING_TP_WATER, 18},
    };
    CreateFrom(kKeys, static_cast<int>(sizeof kKeys / sizeof kKeys[0]));
}

void CGoodTransportPriority::CreateMayaPriorities()
{
    // Lists 30 goods, the most of the three races, with ranks up to 30.
    static const SRankKey kKeys[] = {
    {GOOD_AGAVE, &CGoodTransportPriority::m_iDefault_MAYA_TP_AGAVE, 27},
    {GOOD_ARMOR, &CGoodTransportPriority::m_iDefault_MAYA_TP_ARMOR, 30},
    {GOOD_AXE, &CGoodTransportPriority::m_iDefault_MAYA_TP_AXE, 25},
    {GOOD_BLOWGUN, &CGoodTransportPriority::m_iDefault_MAYA_TP_BLOWGUN, 24},
    {GOOD_BOARD, &CGoodTransportPriority::m_iDefault_MAYA_TP_BOARD, 3},
    {GOOD_BOW, &CGoodTransportPriority::m_iDefault_MAYA_TP_BOW, 22},
    {GOOD_BREAD, &CGoodTransportPriority::m_iDefault_MAYA_TP_BREAD, 20},
    {GOOD_COAL, &CGoodTransportPriority::m_iDefault_MAYA_TP_COAL, 11},
    {GOOD_FISH, &CGoodTransportPriority::m_iDefault_MAYA_TP_FISH, 21},
    {GOOD_FLOUR, &CGoodTransportPriority::m_iDefault_MAYA_TP_FLOUR, 19},
    {GOOD_GOAT, &CGoodTransportPriority::m_iDefault_MAYA_TP_GOAT, 29},
    {GOOD_GOLDBAR, &CGoodTransportPriority::m_iDefault_MAYA_TP_GOLDBAR, 14},
    {GOOD_GOLDORE, &CGoodTransportPriority::m_iDefault_MAYA_TP_GOLDORE, 10},
    {GOOD_GRAIN, &CGoodTransportPriority::m_iDefault_MAYA_TP_GRAIN, 18},
    {GOOD_GUNPOWDER, &CGoodTransportPriority::m_iDefault_MAYA_TP_GUNPOWDER, 28},
    {GOOD_HAMMER, &CGoodTransportPriority::m_iDefault_MAYA_TP_HAMMER, 15},
    {GOOD_IRONBAR, &CGoodTransportPriority::m_iDefault_MAYA_TP_IRONBAR, 13},
    {GOOD_IRONORE, &CGoodTransportPriority::m_iDefault_MAYA_TP_IRONORE, 9},
    {GOOD_LOG, &CGoodTransportPriority::m_iDefault_MAYA_TP_LOG, 1},
    {GOOD_MEAT, &CGoodTransportPriority::m_iDefault_MAYA_TP_MEAT, 8},
    {GOOD_PICKAXE, &CGoodTransportPriority::m_iDefault_MAYA_TP_PICKAXE, 6},
    {GOOD_ROD, &CGoodTransportPriority::m_iDefault_MAYA_TP_ROD, 7},
    {GOOD_SAW, &CGoodTransportPriority::m_iDefault_MAYA_TP_SAW, 5},
    {GOOD_SCYTHE, &CGoodTransportPriority::m_iDefault_MAYA_TP_SCYTHE, 16},
    {GOOD_SHOVEL, &CGoodTransportPriority::m_iDefault_MAYA_TP_SHOVEL, 4},
    {GOOD_STONE, &CGoodTransportPriority::m_iDefault_MAYA_TP_STONE, 2},
    {GOOD_SULFUR, &CGoodTransportPriority::m_iDefault_MAYA_TP_SULFUR, 12},
    {GOOD_SWORD, &CGoodTransportPriority::m_iDefault_MAYA_TP_SWORD, 23},
    {GOOD_TEQUILA, &CGoodTransportPriority::m_iDefault_MAYA_TP_TEQUILA, 26},
    {GOOD_WATER, &CGoodTransportPriority::m_iDefault_MAYA_TP_WATER, 17},
    };
    CreateFrom(kKeys, static_cast<int>(sizeof kKeys / sizeof kKeys[0]));
}

// Fills the ranks from a table in two tries: first with the configured values, then, if these are
// no permutation, with the built-in ones. Configured values are taken or refused as a whole, so
// one bad entry puts the entire race back to the built-in order.
void CGoodTransportPriority::CreateFrom(const SRankKey* keys, int count)
{
    // Goods without a row must end up at 0, also when an earlier order is replaced.
    std::fill(std::begin(m_auRanks), std::end(m_auRanks), uint16_t{0});
    // The ranks are stored as 16-bit values before they are checked. A configured -1 becomes
    // 65535, which the check refuses as too high.
    for (int i = 0; i < count; ++i)
        m_auRanks[keys[i].good] = static_cast<uint16_t>(keys[i].rank->m_iValue);
    // Must be set before the check, which compares the ranks with this count.
    m_iCount = count;
    if (RanksArePermutation())
        return;
    // Configured ranks with gaps or twins would break every later move and
    // leave goods that are never transported: keep the built-in order.
    QWSupportDbgReportF(DBG_ERROR, __FILE__, __LINE__, "TransportPriority: configured ranks are not 1 to %d, built-in ranks used",
                        count);
    // Writes the same goods as the first loop, so every refused value is replaced and no second
    // clearing is needed.
    for (int i = 0; i < count; ++i)
        m_auRanks[keys[i].good] = keys[i].builtIn;
}

// The rule that all other methods depend on: each rank from 1 to the count is held by exactly one
// good, and all other goods have 0. CreateFrom uses the answer to choose the fallback, Load to
// refuse the data.
bool CGoodTransportPriority::RanksArePermutation() const
{
    const int count = m_iCount;
    // The bounds on the count also keep the shift in the last line below 64 bits. The entry for no
    // good is tested here because the loop starts at 1; ChangePriority needs it to be 0.
    if (count < 0 || count > kGoods - 1 || m_auRanks[GOOD_NO_GOOD] != 0)
        return false;
    // One pass without a branch per rank (which goods are unranked varies):
    // as many ranks listed as the count, and their marks exactly 1 to count,
    // make each of 1 to count listed once. Every rank above the last good's
    // shares one mark above any count. The marks are a table look-up, where
    // a shift would be slow word by word.
    static_assert(kGoods < 63, "one mark per rank, and one for the ranks above");
    // Computed at compile time. Entry 0 stays 0, so an unlisted good adds no mark, and entry r has
    // only bit r set.
    static constexpr auto kMarks = [] {
        std::array<uint64_t, 64> marks{};
        for (int r = 1; r < 64; ++r)
            marks[static_cast<size_t>(r)] = uint64_t{1} << r;
        return marks;
    }();
    int listed = 0;
    uint64_t seen = 0;
    for (int g = 1; g < kGoods; ++g) {
        const unsigned int rank = m_auRanks[g];
        // Counts the listed goods without a branch; the comparison adds 0 or 1.
        listed += rank != 0;
        seen |= kMarks[std::min(rank, 63u)];
    }
    // For a count of 3 the expected marks are 16 - 2 = 14, the bits 1, 2 and 3. Ranks 1, 2, 2 list
    // three goods but give only 6 and fail; ranks 1, 2, 3, 3 give 14 but list four goods and fail
    // too. A count of 0 with no listed good passes.
    return listed == count && seen == (uint64_t{2} << count) - 2;
}

// Writes the goods in rising rank, at most as many as the count or the capacity, whichever is
// smaller. Entries behind the last one written stay as the caller left them, and the number
// written is not returned.
void CGoodTransportPriority::GetSortedGoods(int* goods, int capacity) const
{
    // The rank written last. Each round looks for the lowest rank above it, so no good is taken
    // twice and unlisted goods with rank 0 are never taken. With ranks 2, 1 and 0 for goods 1, 2
    // and 3, the first round takes good 2 and the second good 1.
    int last = 0;
    for (int i = 0; i < m_iCount && i < capacity; ++i) {
        int best = -1;
        // The highest 16-bit value, so together with the comparison below any stored rank can be
        // found.
        int minimum = 65535;
        for (int g = 0; g < kGoods; ++g) {
            const int r = m_auRanks[g];
            // "<=": of equal ranks the higher good wins.
            if (r > last && r <= minimum) {
                best = g;
                minimum = r;
            }
        }
        // No rank above the last one is left, so further rounds would find nothing either.
        if (best < 0)
            return;
        goods[i] = best;
        last = minimum;
    }
}

// Moves one good to the top, to the bottom or by an offset, and keeps the ranks a permutation in
// each case. A good out of range or a target outside the list changes nothing.
void CGoodTransportPriority::ChangePriority(PILE_TYPES good, int change)
{
    if (good < 1 || good >= kGoods)
        return;
    // A copy, because the loops below change the ranks while they compare with the old one.
    const int rank = m_auRanks[good];
    if (rank == 0)
        return;  // not listed: a move would give two goods one rank
    // The two special values are tested before change is used as an offset, so they cannot serve
    // as offsets themselves.
    if (change == kToTop) {
        // Closes the gap the good leaves: moving rank 4 to the top turns 1, 2, 3 into 2, 3, 4, and
        // rank 1 is free for it. Unlisted goods must be left out here, since 0 is lower than any
        // rank and would be raised to 1.
        for (uint16_t& r : m_auRanks)
            if (r != 0 && r < rank)
                ++r;
        m_auRanks[good] = 1;
        return;
    }
    if (change == kToBottom) {
        // The reverse case: with a count of 5, moving rank 2 down turns 3, 4, 5 into 2, 3, 4, and
        // 5 is free. Unlisted goods need no test, as 0 is never above a listed rank.
        for (uint16_t& r : m_auRanks)
            if (r > rank)
                --r;
        m_auRanks[good] = static_cast<uint16_t>(m_iCount);
        return;
    }
    // An offset swaps two goods and leaves the ranks between them alone. Rank 5 with a change of
    // -1 takes rank 4, and the good that had 4 gets 5. A target below 0 or above the count matches
    // no good, so nothing happens.
    const int target = rank + change;
    for (int g = 0; g < kGoods; ++g) {
        if (m_auRanks[g] != target)
            continue;
        // Rank 1 moved up by one gives target 0, which every unlisted good holds. The entry for no
        // good is met first and ends the move; otherwise an unlisted good would get rank 1 and the
        // moved one would drop out of the list.
        if (g == GOOD_NO_GOOD)
            return;
        m_auRanks[g] = static_cast<uint16_t>(rank);
        m_auRanks[good] = static_cast<uint16_t>(target);
        return;
    }
}

// Wraps the chunk in a writer of its own and flushes it. The overload below does not flush, so a
// caller that passes its own writer has to do that itself.
void CGoodTransportPriority::Store(IJ6Chunk& chunk)
{
    CChunkFieldWriter w(chunk);
    Store(w);
    w.Flush();
}

// The order and widths of these fields are the saved format and must match Load. Before the ranks
// stand 21 bytes: five 32-bit fields and the flag byte.
void CGoodTransportPriority::Store(CChunkFieldWriter& w) const
{
    CFieldSink f(w);
    // Load begins with the version, so the class id has to be consumed before Load is called.
    f.U32(ClassID());
    f.U32(kVersion);
    f.U8(m_bSetUp);
    f.I32(m_iCount);
    f.U32(kElementSize);
    // The number of ranks is saved as well, so that Load can cope with a table of another length.
    f.U32(kGoods);
    // On little-endian machines the array in memory already has the saved byte order and goes out
    // as one block. Other machines write rank by rank, with the same result.
    if constexpr (std::endian::native == std::endian::little) {
        f.Bytes(m_auRanks, sizeof m_auRanks);
    } else {
        for (uint16_t r : m_auRanks)
            f.U16(r);
    }
    f.Done();
}

// Reads through a reader of its own and syncs it at the end, so the chunk can be read on from
// behind this object.
CGoodTransportPriority::CGoodTransportPriority(IJ6Chunk& chunk)
{
    CChunkFieldReader r(chunk);
    Load(r);
    r.Sync();
}

// Leaves the sync to the owner of the reader, who may go on reading other objects from it.
CGoodTransportPriority::CGoodTransportPriority(CChunkFieldReader& r)
{
    Load(r);
}

void CGoodTransportPriority::Load(CChunkFieldReader& r)
{
    // Version, set-up flag, count, element size (not compared) and rank count.
    CFieldSource f(r);
    if (f.U32() != kVersion)
        throw CJ6InvalidMapException("transport priority version");
    m_bSetUp = f.U8();
    m_iCount = f.I32();
    f.U32();
    const uint32_t stored = f.U32();
    // Tested before any rank is taken. The bytes left are halved instead of doubling the stored
    // number, because a doubled 0x80000001 would wrap to 2 in 32 bits and pass.
    if (stored > f.BytesLeft() / 2)
        throw CJ6InvalidMapException("transport priority ranks");
    // Limits the copy to the array. With fewer stored ranks than goods, only the first ones are
    // written here.
    const uint32_t kept = std::min<uint32_t>(stored, kGoods);
    const uint8_t* in = f.Take(2 * static_cast<size_t>(kept));
    // The block copy always fills the whole array, so it is allowed only when all ranks are
    // present; a shorter table goes through the loop.
    if (kept == kGoods && std::endian::native == std::endian::little)
        std::memcpy(m_auRanks, in, sizeof m_auRanks);
    else
        for (uint32_t i = 0; i < kept; ++i)
            m_auRanks[i] = ByteOrder::GetLE16(in + 2 * i);
    // Ends the field access before the reader itself is moved on by the skip below.
    f.Done();
    // Surplus ranks are read and dropped.
    if (stored > kept)
        r.Skip(2 * static_cast<size_t>(stored - kept));
    // Comes last, when count and ranks are both in place, and also catches a saved count that is
    // negative or too large. Unlike CreateFrom there is no fallback here: the data is refused.
    if (!RanksArePermutation())
        throw CJ6InvalidMapException("transport priority ranks");
}

// Registers the factory under the class name, so that a saved object can be created again from its
// chunk.
void CGoodTransportPriority::Install()
{
    InstallPersistentClass("CGoodTransportPriority", &PersistentFactory<CGoodTransportPriority>, &m_iClassID);
}
