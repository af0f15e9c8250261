// "GameData/buildingInfo.bin": four race blocks, each an i32 race index, an
// i32 record count and the records. A record, in file order: the building
// type token (CM); anchor x, anchor y, stone, board and gold costs and the
// row count (one byte each); per row four u32 masks (building, level, block,
// object); for ports and shipyards per row three more (water A, B, C); the
// builder place count and three bytes per place; ensign, door and vehicle
// offsets, the box (four bytes) and the pile count; per pile x and y bytes,
// the good token (CM), role kind, patch mode and gfx variant bytes and two
// i32 patch offsets; the soldier place count and per place two i32 and two
// bytes; the worker patch byte and two i32 mini-flag offsets; the role kind
// (DT), worker (CM) and tool (CM) tokens; the production delay byte, then
// resident maximum, tower range, a reserved value and the working radius
// (i32 each); a reserved define token (DT); hit points and a reserved byte;
// an i32 product count and that many tokens (CM); ten job animation slots
// (animation token CM, mode token DT, parameter and state bytes, sound token
// CM, sound frame and chance bytes); ten define tokens (DT).
// "CM" tokens are the configuration store's defines (-1 unknown), "DT" the
// define translator's (0 unknown).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "baselib/DbgReport.h"
#include "mapobjects/DataFileReader.h"
#include "mapobjects/building/BuildingInfoMgr.h"

namespace {

constexpr int kRaceBlocks = 4;
constexpr int kMaxOffset = 15;       // the placement margin around the anchor
constexpr int kMaxWorkingRadius = 75;  // the spiral tables' last ring
constexpr int kMaxPlacesPerKind = 10;  // the military dialog's lists

bool HasWaterRows(int type)
{
    return (type >= 52 && type <= 63) || (type >= 76 && type <= 79);
}

// A CM token where an empty one means none.
int ConfigDefineOrZero(const std::string& token)
{
    return token.empty() ? 0 : CDataFileReader::ConfigDefine(token);
}

struct SRecordRead {
    int type = -1;
    SBuildingInfos info;
    // Counts as the file gives them, before the checks.
    int builderPlaces = 0;
    int piles = 0;
    int places = 0;
    bool pileGoodsKnown = true;
};

bool ReadRows(CDataFileReader& in, int rows, std::initializer_list<std::vector<uint32_t>*> into)
{
    for (std::vector<uint32_t>* v : into)
        v->assign(static_cast<size_t>(rows), 0u);
    for (int r = 0; r < rows; ++r)
        for (std::vector<uint32_t>* v : into) {
            int32_t mask = 0;
            if (!in.Int(mask))
                return false;
            (*v)[static_cast<size_t>(r)] = static_cast<uint32_t>(mask);
        }
    return true;
}

bool ReadSignedBytes(CDataFileReader& in, std::initializer_list<int8_t*> into)
{
    for (int8_t* p : into) {
        uint8_t b = 0;
        if (!in.Byte(b))
            return false;
        *p = static_cast<int8_t>(b);
    }
    return true;
}

bool ReadBytes(CDataFileReader& in, std::initializer_list<uint8_t*> into)
{
    for (uint8_t* p : into)
        if (!in.Byte(*p))
            return false;
    return true;
}

bool ReadInts(CDataFileReader& in, std::initializer_list<int32_t*> into)
{
    for (int32_t* p : into)
        if (!in.Int(*p))
            return false;
    return true;
}

// Parses one record whatever it holds; false when the data ends inside it
// or a count cannot be met by the bytes left.
bool ParseRecord(CDataFileReader& in, SRecordRead& out)
{
    SBuildingInfos& r = out.info;
    out.type = CDataFileReader::ConfigDefine(in.Token());
    if (!ReadSignedBytes(in, {&r.m_iAnchorX, &r.m_iAnchorY, &r.m_iStoneCost, &r.m_iBoardCost, &r.m_iGoldCost}) ||
        !in.Byte(r.m_uRowCount))
        return false;
    if (!ReadRows(in, r.m_uRowCount, {&r.m_vBuildingRows, &r.m_vLevelRows, &r.m_vBlockRows, &r.m_vObjectRows}))
        return false;
    if (HasWaterRows(out.type)) {
        r.m_bWaterRows = 1;
        if (!ReadRows(in, r.m_uRowCount, {&r.m_vWaterRowsA, &r.m_vWaterRowsB, &r.m_vWaterRowsC}))
            return false;
        for (size_t i = 0; i < r.m_vWaterRowsA.size(); ++i)
            r.m_vWaterRows.push_back(r.m_vWaterRowsA[i] | r.m_vWaterRowsB[i]);
    }

    uint8_t count = 0;
    if (!in.Byte(count))
        return false;
    out.builderPlaces = count;
    for (int i = 0; i < out.builderPlaces; ++i) {
        SBuilderPlace p;
        if (!ReadSignedBytes(in, {&p.m_iDX, &p.m_iDY, &p.m_iDirection}))
            return false;
        if (i < SBuildingInfos::kMaxBuilderPlaces)
            r.m_aBuilderPlaces[i] = p;
    }
    r.m_iBuilderPlaceCount = static_cast<int8_t>(count);

    if (!ReadSignedBytes(in, {&r.m_iEnsignDX, &r.m_iEnsignDY, &r.m_iDoorDX, &r.m_iDoorDY, &r.m_iVehicleDX,
                              &r.m_iVehicleDY, &r.m_aBox[0], &r.m_aBox[1], &r.m_aBox[2], &r.m_aBox[3]}) ||
        !in.Byte(count))
        return false;
    out.piles = count;
    r.m_iPileCount = static_cast<int8_t>(count);
    for (int i = 0; i < out.piles; ++i) {
        SPileInfo p;
        if (!ReadSignedBytes(in, {&p.m_iDX, &p.m_iDY}))
            return false;
        const int good = CDataFileReader::ConfigDefine(in.Token());
        out.pileGoodsKnown = out.pileGoodsKnown && good >= 0 && good <= 37;
        p.m_uGood = static_cast<uint8_t>(good);
        // The patch mode comes before the gfx variant in the file.
        if (!ReadBytes(in, {&p.m_uRoleKind, &p.m_uPatchMode, &p.m_uGfxVariant}) ||
            !ReadInts(in, {&p.m_iPatchX, &p.m_iPatchY}))
            return false;
        if (i < SBuildingInfos::kMaxPiles)
            r.m_aPiles[i] = p;
    }

    if (!in.Byte(r.m_uPlaceCount))
        return false;
    out.places = r.m_uPlaceCount;
    r.m_iFirstPlaceB = -1;
    for (int i = 0; i < out.places; ++i) {
        SSoldierPlace p;
        if (!ReadInts(in, {&p.m_iX, &p.m_iY}) || !ReadBytes(in, {&p.m_uDirection, &p.m_uKind}))
            return false;
        if (p.m_uKind == 0) {
            ++r.m_uPlaceCountA;
        } else {
            ++r.m_uPlaceCountB;
            if (r.m_iFirstPlaceB < 0)
                r.m_iFirstPlaceB = static_cast<int8_t>(i);
        }
        if (i < SBuildingInfos::kMaxPlaces)
            r.m_aPlaces[i] = p;
    }

    if (!in.Byte(r.m_uWorkerPatch) || !ReadInts(in, {&r.m_iMiniFlagX, &r.m_iMiniFlagY}))
        return false;
    r.m_uRoleKind = static_cast<uint8_t>(CDataFileReader::TranslatedDefine(in.Token()));
    const std::string worker = in.Token();
    const int workerType = worker.empty() ? 0 : CDataFileReader::ConfigDefine(worker);
    r.m_iWorkerType = static_cast<int8_t>(std::max(workerType, 0));
    r.m_iToolGood = static_cast<int8_t>(ConfigDefineOrZero(in.Token()));
    if (!in.Byte(r.m_uProductionDelay) ||
        !ReadInts(in, {&r.m_iResidentMax, &r.m_iTowerRange, &r.m_iReservedValue, &r.m_iWorkingRadius}))
        return false;
    r.m_uReservedDefine = static_cast<uint8_t>(CDataFileReader::TranslatedDefine(in.Token()));
    if (!ReadBytes(in, {&r.m_uHitPoints, &r.m_uReservedByte}))
        return false;

    int32_t products = 0;
    // Every token but one at the very end takes at least its end byte.
    if (!in.Int(products) || products < 0 || static_cast<size_t>(products) > in.Left())
        return false;
    for (int32_t i = 0; i < products; ++i) {
        const int job = CDataFileReader::ConfigDefine(in.Token());
        if (job >= 0)
            r.m_vProducts.push_back(static_cast<uint8_t>(job));
    }

    for (SJobAnim& a : r.m_aJobAnims) {
        a.m_iAnimation = std::max(ConfigDefineOrZero(in.Token()), 0);
        a.m_uMode = static_cast<uint8_t>(CDataFileReader::TranslatedDefine(in.Token()));
        if (!ReadBytes(in, {&a.m_uParameter, &a.m_uState}))
            return false;
        a.m_iSound = ConfigDefineOrZero(in.Token());
        if (!ReadBytes(in, {&a.m_uSoundFrame, &a.m_uChance}))
            return false;
        if (a.m_uChance == 0)
            a.m_uChance = 100;
    }
    for (int32_t& d : r.m_aExtraDefines)
        d = CDataFileReader::TranslatedDefine(in.Token());
    return true;
}

// The grid distance of an offset: steps along the two hex axes.
int Distance(int dx, int dy)
{
    if ((dx < 0 && dy > 0) || (dx > 0 && dy < 0))
        return std::abs(dx) + std::abs(dy);
    return std::max(std::abs(dx), std::abs(dy));
}

// The largest distance of a set bit of the rows, -1 for a bit beyond the
// margin.
int RowsReach(const SBuildingInfos& r, const std::vector<uint32_t>& rows)
{
    int reach = 0;
    for (size_t row = 0; row < rows.size(); ++row)
        for (int b = 0; b < 32; ++b) {
            if (!(rows[row] >> b & 1u))
                continue;
            const int dx = 31 - b - r.m_iAnchorX;
            const int dy = static_cast<int>(row) - r.m_iAnchorY;
            if (std::abs(dx) > kMaxOffset || std::abs(dy) > kMaxOffset)
                return -1;
            reach = std::max(reach, Distance(dx, dy));
        }
    return reach;
}

void Derive(SBuildingInfos& r)
{
    if (r.m_uHitPoints == 0)
        r.m_uHitPoints = static_cast<uint8_t>(std::min(4 * (r.m_iStoneCost + r.m_iBoardCost + r.m_iGoldCost), 250));
    r.m_uRadius = static_cast<uint8_t>(std::max(RowsReach(r, r.m_vBuildingRows), 0));
}

// Why a record cannot be used, or null.
const char* Fault(int race, const SRecordRead& rec)
{
    const SBuildingInfos& r = rec.info;
    if (race < 0 || race >= CBuildingInfoMgr::kRaces)
        return "race outside the table";
    if (rec.type < 0 || rec.type >= CBuildingInfoMgr::kBuildingTypes)
        return "unknown building type";
    if (rec.builderPlaces > SBuildingInfos::kMaxBuilderPlaces || rec.piles > SBuildingInfos::kMaxPiles ||
        rec.places > SBuildingInfos::kMaxPlaces)
        return "more places or piles than a record holds";
    if (r.m_uPlaceCountA > kMaxPlacesPerKind || r.m_uPlaceCountB > kMaxPlacesPerKind)
        return "more than 10 soldier places of one kind";
    if (!rec.pileGoodsKnown)
        return "pile of an unknown good";
    if (r.m_iStoneCost < 0 || r.m_iBoardCost < 0 || r.m_iGoldCost < 0)
        return "negative cost";
    if (r.m_iWorkingRadius < 0 || r.m_iWorkingRadius > kMaxWorkingRadius)
        return "working radius beyond 75 rings";
    for (const std::vector<uint32_t>* rows : {&r.m_vBuildingRows, &r.m_vLevelRows, &r.m_vBlockRows,
                                              &r.m_vObjectRows, &r.m_vWaterRowsA, &r.m_vWaterRowsB,
                                              &r.m_vWaterRowsC})
        if (RowsReach(r, *rows) < 0)
            return "footprint beyond 15 elements of the anchor";
    return nullptr;
}

// A record read again replaces the rows; the water OR rows and the products
// grow, as they are appended to.
void Store(SBuildingInfos& to, SBuildingInfos&& from)
{
    std::vector<uint32_t> water = std::move(to.m_vWaterRows);
    std::vector<uint8_t> products = std::move(to.m_vProducts);
    const bool waterRows = from.m_bWaterRows != 0;
    std::vector<uint32_t> a = std::move(to.m_vWaterRowsA), b = std::move(to.m_vWaterRowsB),
                          c = std::move(to.m_vWaterRowsC);
    water.insert(water.end(), from.m_vWaterRows.begin(), from.m_vWaterRows.end());
    products.insert(products.end(), from.m_vProducts.begin(), from.m_vProducts.end());
    to = std::move(from);
    to.m_vWaterRows = std::move(water);
    to.m_vProducts = std::move(products);
    if (!waterRows) {
        to.m_vWaterRowsA = std::move(a);
        to.m_vWaterRowsB = std::move(b);
        to.m_vWaterRowsC = std::move(c);
    }
}

} // namespace

CBuildingInfoMgr::SReadResult CBuildingInfoMgr::ReadBuildingFile(const uint8_t* data, size_t size)
{
    SReadResult result;
    CDataFileReader in(data, size);
    for (int block = 0; block < kRaceBlocks; ++block) {
        int32_t race = 0;
        int32_t records = 0;
        if (!in.Int(race) || !in.Int(records)) {
            result.complete = false;
            break;
        }
        for (int32_t i = 0; i < records; ++i) {
            SRecordRead rec;
            if (!ParseRecord(in, rec)) {
                QWSupportDbgReportF(DBG_ERROR, __FILE__, __LINE__,
                                    "building data: race block %d ends inside record %d", block, static_cast<int>(i));
                result.complete = false;
                return result;
            }
            Derive(rec.info);
            if (const char* fault = Fault(race, rec)) {
                QWSupportDbgReportF(DBG_ERROR, __FILE__, __LINE__, "building data: race %d record %d skipped: %s",
                                    static_cast<int>(race), static_cast<int>(i), fault);
                ++result.skipped;
                continue;
            }
            Store(m_vBuildingInfos[race][rec.type], std::move(rec.info));
            ++result.stored;
        }
    }
    return result;
}
