/*
 * Constant tables behind accessors that check each index before they read. Tables laid out by race
 * are flattened or indexed through one helper that folds unknown races to row 0, so the row order
 * must stay Roman, Viking, Maya. The picture frame is computed instead of looked up.
 */
#include "Menus/GuiTypeTables.h"

namespace {

// Both arrays are indexed by race row, so their entries must stay paired.
const int SPEC_SOLDIER_TYPES[3] = {35, 38, 41};
const int SPEC_SOLDIER_STRID[3] = {1402, 1383, 1386};

// By good: name, long tooltip.
const int g_iGuiGoodTextIDs[38][2] = {
    {0, 0},       {1287, 1243}, {1320, 1276}, {1288, 1244}, {1289, 1245}, {1290, 1246}, {1291, 1247},
    {1310, 1266}, {1292, 1248}, {1293, 1249}, {1294, 1250}, {1296, 1252}, {1298, 1254}, {1323, 1278},
    {1299, 1255}, {1300, 1256}, {1301, 1257}, {1321, 1277}, {1302, 1258}, {1303, 1259}, {1304, 1260},
    {1305, 1261}, {1306, 1262}, {1307, 1263}, {1308, 1264}, {1309, 1265}, {1322, 1279}, {1297, 1253},
    {1311, 1267}, {1312, 1268}, {1324, 1280}, {1313, 1269}, {1314, 1270}, {1315, 1271}, {1316, 1272},
    {1317, 1273}, {1318, 1274}, {1319, 1275},
};
// Slot 0 gives type 50 and slot 4 gives 46: the bar runs against the type numbers.
const int SPECIALIST_TYPES[5] = {50, 49, 48, 47, 46};

// Rows follow the race number, not the text ids, so the Viking row comes before the Maya one
// although its ids are higher.
const int g_iGuiMagicTextIDs[24] = {
    469, 470, 471, 472, 473, 474, 475, 476,  // Roman
    485, 486, 487, 488, 489, 490, 491, 492,  // Viking
    477, 478, 479, 480, 481, 482, 483, 484,  // Maya
};

// By race x 12 + vehicle x 2 + k.
const int g_iGuiVehicleTextIDs[36] = {
    0, 0, 433, 1893, 453, 1890, 434, 1894, 454, 1892, 455, 1896,  // Roman: catapult
    0, 0, 433, 1893, 453, 1890, 434, 1894, 452, 1891, 455, 1896,  // Viking: Thor's hammer
    0, 0, 433, 1893, 453, 1890, 434, 1894, 435, 1895, 455, 1896,  // Maya: fire spitter
};

// Indexed by unit type. Types 35, 38 and 41 repeat the ids of SPEC_SOLDIER_STRID, so a change to
// one belongs in both; the types of their levels 2 and 3 hold 0.
const int g_iGuiHomlingsTextIDs[61] = {
    0,    1390, 1392, 1388, 1419, 1413, 1395, 1398, 1393, 1394, 1417, 1400, 1410, 1426, 1424, 1425,
    1403, 1384, 1389, 1421, 1399, 1391, 1382, 1422, 1418, 1385, 1401, 1381, 1415, 1414, 0,    0,
    1387, 0,    0,    1402, 0,    0,    1383, 0,    0,    1386, 0,    0,    1412, 1408, 1409, 1406,
    1416, 1396, 1420, 0,    0,    0,    0,    0,    1423, 0,    0,    0,    0,
};

int RaceRow(int race)
{
    return race == 1 || race == 2 ? race : 0;
}

} // namespace

int GuiSpecialSoldierType(int race)
{
    return SPEC_SOLDIER_TYPES[RaceRow(race)];
}

int GuiSpecialSoldierTextId(int race)
{
    return SPEC_SOLDIER_STRID[RaceRow(race)];
}

int GuiGoodTextId(int good, int k)
{
    return good >= 0 && good < 38 && (k == 0 || k == 1) ? g_iGuiGoodTextIDs[good][k] : 0;
}

int GuiSpecialistType(int slot)
{
    return slot >= 0 && slot < 5 ? SPECIALIST_TYPES[slot] : 0;
}

int GuiMagicTextId(int race, int slot)
{
    // Race 1, slot 2 reads entry 1 * 8 + 2 = 10, which is 487.
    return slot >= 0 && slot < 8 ? g_iGuiMagicTextIDs[RaceRow(race) * 8 + slot] : 0;
}

int GuiVehicleTextId(int race, int vehicle, int k)
{
    if (vehicle < 0 || vehicle > 5 || k < 0 || k > 1)
        return 0;
    // Race 2, vehicle 4, k 0 reads entry 24 + 8 + 0 = 32, which is 435.
    return g_iGuiVehicleTextIDs[RaceRow(race) * 12 + vehicle * 2 + k];
}

int GuiHomlingTextId(int type)
{
    return type >= 0 && type < 61 ? g_iGuiHomlingsTextIDs[type] : 0;
}

int GuiPictureFrame(int race, int perRace, int type)
{
    // The product is taken in 64 bits, where two ints cannot overflow. The race is not folded
    // here: race 3 with perRace 10 and type 4 gives frame 34.
    const long long frame = static_cast<long long>(race) * perRace + type;
    return frame >= 0 && frame <= 0x7FFFFFFF ? static_cast<int>(frame) : -1;
}
