// Placing a building over graded marks, showing and moving a working area,
// demolition and turning specialists back into carriers.
#include <algorithm>
#include <cstring>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "baselib/Fsm.h"
#include "baselib/Net/INetworkEngine.h"
#include "logic/IBuildingMgr.h"
#include "logic/InputProcessor.h"
#include "logic/NetInputProcessor.h"
#include "main/GameData.h"
#include "main/IGfxEngine.h"
#include "main/IGfxManager.h"
#include "main/PlayerManager.h"
#include "main/States/GameView.h"
#include "main/States/IStateGame.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/OwnerMap.h"
#include "world/TSparseMap.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace {

// Icon values are a base plus a grade: grades 1 to 8 become 10 to 17, and the element under the
// cursor gets 8 more, 18 to 25. Mines have one grade only, 74 + 1 = 75, with 76 as its highlighted
// form.
constexpr int kMarkBase = 9;
constexpr int kMineMarkBase = 74;
constexpr int kHighlight = 8;
constexpr int kMineMark = 75;
constexpr int kMineHighlight = 76;
constexpr int kMargin = 4;
constexpr int kBands = 16;
constexpr int kShipyard = 31, kPort = 32, kShipyardWater = 58, kPortWater = 52;
constexpr uint8_t kCursorAlpha = 204;
// Indexed by grade. Grades share a colour in pairs, and entry 0 is used when the cursor element
// has no mark.
constexpr uint32_t kCostColours[9] = {0xFFFFFFFF, 0xFF008400, 0xFF008400, 0xFFDAF524, 0xFFDAF524,
                                      0xFFF39A23, 0xFFF39A23, 0xFFAD1001, 0xFFAD1001};
// The cursor element and its six neighbours, in the order they are tested.
constexpr int kAround[7][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}};

int Local()
{
    return CPlayerManager::m_iLocalPlayer;
}

// Mirrors the low four bits, so 0, 1, 2, 3 become 0, 8, 4, 12. Used as a row offset, it spreads
// the first bands widely over the area instead of filling it from top to bottom.
int Reverse4(int k)
{
    return (k & 1) << 3 | (k & 2) << 1 | (k & 4) >> 1 | (k & 8) >> 3;
}

int Base(int type)
{
    return g_pBuildingMgr && g_pBuildingMgr->IsMine(type) ? kMineMarkBase : kMarkBase;
}

// Accepts plain marks only. A highlighted one (18 to 25, or 76) fails, so the scan checks that
// element again and may write the plain mark back, which ShowPossibleBuildingType then highlights
// anew.
bool IsGradeMark(int v)
{
    return (v >= kMarkBase + 1 && v <= kMarkBase + 8) || v == kMineMark;
}

int Icon(int x, int y)
{
    return g_cWorld.m_pIcons ? g_cWorld.m_pIcons->Get(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) : 0;
}

void SetIcon(int x, int y, int v)
{
    if (g_cWorld.m_pIcons)
        g_cWorld.m_pIcons->Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<unsigned char>(v));
}

// The map element under a screen point, clamped into the scanned area.
void MapPointUnder(int sx, int sy, int& x, int& y)
{
    // Without a renderer the whole map stands in for the screen.
    x = sx <= 0 ? 0 : static_cast<int>(g_cWorld.m_uWidth) - 1;
    y = sy <= 0 ? 0 : static_cast<int>(g_cWorld.m_uHeight) - 1;
    if (g_pGfxEngine)
        g_pGfxEngine->GetClosestMapPoint(sx, sy, x, y);
    const int hi = static_cast<int>(g_cWorld.m_uWidth) - 1 - kMargin;
    // The inner max keeps the upper bound from falling below kMargin on a very small map, since
    // std::clamp needs ordered bounds. A width of 256 gives 4 to 251.
    x = std::clamp(x, kMargin, std::max(kMargin, hi));
    y = std::clamp(y, kMargin, std::max(kMargin, static_cast<int>(g_cWorld.m_uHeight) - 1 - kMargin));
}

// Ownership is kept per square of 16 by 16 elements, one bit per player: player 3 tests mask 4,
// and x = 35 lies in square column 2. Player numbers outside 1 to 8 own nothing.
bool OwnsSquareOf(int player, int x, int y)
{
    return player >= 1 && player <= 8 && (COwnerMap::Square(x >> 4, y >> 4)[0] & (1u << (player - 1)));
}

bool Screen(int& w, int& h)
{
    w = g_pGfxEngine ? g_pGfxEngine->GetOutputWidth() : IGfxEngine::kOutputWidth;
    h = g_pGfxEngine ? g_pGfxEngine->GetOutputHeight() : IGfxEngine::kOutputHeight;
    return g_pGfxEngine != nullptr;
}

} // namespace

// Starts placement: the checks come first, so a refused request leaves selection, marks and mode
// alone. Mode 4 only asks for a scan; WorkOnBuildingSites does it step by step on later calls.
int CInputProcessor::TryBuild(void* data)
{
    // The range test has to come before the slot lookup, because it guards the array index. Slot 0
    // is not accepted as a player.
    const int local = Local();
    if (local <= 0 || local >= CPlayerManager::kSlots || !CPlayerManager::m_cPlayerInfos[local].m_bInGame)
        return 1;
    const int type = static_cast<int>(Q(data));
    // Only a type the race can found starts the scan.
    if (!CNetInputProcessor::IsBuildableType(type, local))
        return 1;
    DeSelectAll();
    ClearMarks();
    m_uInputMode = 4;
    m_iPlacementType = type;
    if (g_pGfxEngine)
        g_pGfxEngine->EnableIconLayer(true);
    // The marker starts at the screen centre, giving ShowPossibleBuildingType a position before
    // the first movement arrives.
    if (g_pGameData) {
        g_pGameData->m_fMarkerScreenX = CGameView::kScreenWidth / 2;
        g_pGameData->m_fMarkerScreenY = CGameView::kScreenHeight / 2;
    }
    return 1;
}

// Steps the placement modes. Mode 4 scans band 0 of the visible screen, and mode 5 does one
// further band per call. After bands 1 to 15 the next call opens the wider area and returns 1,
// which leads to mode 6, where scanning goes on at half the rate.
void CInputProcessor::WorkOnBuildingSites()
{
    switch (m_uInputMode) {
    case 4:
        GetPossibleBuildingSites(Local(), m_iPlacementType, true);
        m_uInputMode = 5;
        return;
    case 5:
        if (GetPossibleBuildingSites(Local(), m_iPlacementType, false) == 1) {
            m_uInputMode = 6;
            m_iRefreshCounter = 0;
        }
        ShowPossibleBuildingType();
        return;
    case 6:
        // The counter goes 1, then 2, so a band is scanned on every second call while the cursor
        // is still updated on each one.
        if (++m_iRefreshCounter > 1) {
            GetPossibleBuildingSites(Local(), m_iPlacementType, false);
            m_iRefreshCounter = 0;
        }
        ShowPossibleBuildingType();
        return;
    default:
        return;
    }
}

// Marks one band per call: every 16th row, starting at the band's mirrored offset, so 16 calls
// cover each row of the area once. Returns 1 when the band just done was the first of an area,
// otherwise 0, also when the icon map or building manager is absent.
int CInputProcessor::GetPossibleBuildingSites(int player, int type, bool restart)
{
    if (!g_cWorld.m_pIcons || !g_pBuildingMgr)
        return 0;
    const int base = Base(type);
    int w = 0, h = 0;
    Screen(w, h);
    // The corners are worked out again once all bands are done, so the area follows a scrolled
    // view. With f = 1 and a width of 800, the screen range runs from -800 to 1600.
    if (restart || m_iScanBand >= kBands) {
        const int f = restart ? 0 : 1;  // the visible screen, then three screens around it
        MapPointUnder(-f * w, -f * h, m_iScanX0, m_iScanY0);
        MapPointUnder(w - 1 + f * (w + 1), h - 1 + f * (h + 1), m_iScanX1, m_iScanY1);
        m_iScanBand = 0;
    }
    const int band = m_iScanBand;
    for (int y = m_iScanY0 + Reverse4(band); y <= m_iScanY1; y += kBands)
        for (int x = m_iScanX0; x < m_iScanX1;) {
            // A square without the player's bit is skipped in one step: x = 35 gives (35 | 15) + 1
            // = 48, the first column of the next square.
            if (!OwnsSquareOf(player, x, y)) {
                x = (x | 15) + 1;
                continue;
            }
            // Elements with a plain mark are not checked again, which saves the costly test. A
            // result of 0 writes nothing here; outdated marks are cleared around the cursor by
            // ShowPossibleBuildingType.
            if (!IsGradeMark(Icon(x, y))) {
                const int g = g_pBuildingMgr->CheckForBuild(x, y, player, type, 0);
                if (g > 0)
                    SetIcon(x, y, base + g);
            }
            ++x;
        }
    ++m_iScanBand;
    return band == 0 ? 1 : 0;
}

// Moves the highlight to the element under the marker, derives its grade from the icon value and
// hands the renderer a preview building coloured by that grade. It relies on the marks the scan
// wrote, and refreshes those near the cursor itself.
void CInputProcessor::ShowPossibleBuildingType()
{
    // The stored position is used to write an icon below, so it must lie on the map.
    if (!g_cWorld.IsOnMap(m_iCursorX, m_iCursorY))
        m_iCursorX = m_iCursorY = 0;
    int cx = 0, cy = 0;
    if (g_pGfxEngine && g_pGameData &&
        g_pGfxEngine->GetClosestMapPoint(static_cast<int>(g_pGameData->m_fMarkerScreenX),
                                         static_cast<int>(g_pGameData->m_fMarkerScreenY), cx, cy) < 0)
        cx = cy = 0;
    if (!g_cWorld.IsOnMap(cx, cy))
        cx = cy = 0;
    const int base = Base(m_iPlacementType);
    // The stored position changes only when a plain mark gets highlighted. Over an unmarked
    // element it therefore usually still differs, and the seven checks are repeated on the next
    // call.
    if (cx != m_iCursorX || cy != m_iCursorY) {
        // The old mark goes back before the neighbours are tested. After a move by one element the
        // old position can be among them, and the fresh result must win. A saved mark of 0 means
        // there is nothing to restore.
        if (m_iCursorMark) {
            SetIcon(m_iCursorX, m_iCursorY, m_iCursorMark);
            m_iCursorMark = 0;
        }
        for (const auto& d : kAround) {
            const int x = cx + d[0], y = cy + d[1];
            if (!g_cWorld.IsOnMap(x, y) || !g_pBuildingMgr)
                continue;
            const int g = g_pBuildingMgr->CheckForBuild(x, y, Local(), m_iPlacementType, 0);
            // Unlike the scan, this also erases: an element that can no longer be built on gets
            // icon 0.
            SetIcon(x, y, g > 0 ? base + g : 0);
        }
    }
    const int v = Icon(cx, cy);
    int grade = 0;
    // Icon 12 gives grade 3 and is rewritten as 20. If the cursor stays, the next call reads 20
    // and gets 20 - 9 - 8 = 3 in the branch below, without saving the highlighted value as the
    // mark to restore.
    if (v >= kMarkBase + 1 && v <= kMarkBase + 8) {
        grade = v - kMarkBase;
        m_iCursorMark = v;
        m_iCursorX = cx;
        m_iCursorY = cy;
        SetIcon(cx, cy, v + kHighlight);
    } else if (v >= kMarkBase + 1 + kHighlight && v <= kMarkBase + 8 + kHighlight) {
        grade = v - kMarkBase - kHighlight;
    } else if (v == kMineMark) {
        grade = 1;
        m_iCursorMark = v;
        m_iCursorX = cx;
        m_iCursorY = cy;
        SetIcon(cx, cy, kMineHighlight);
    } else if (v == kMineHighlight) {
        grade = 1;
    }
    int type = m_iPlacementType;
    // For these two types the preview is a water building. A positive result is itself the type to
    // draw; otherwise the default water type is shown. m_iPlacementType stays as it is, so the
    // build command is not affected.
    if ((type == kShipyard || type == kPort) && g_pBuildingMgr) {
        const int water = type == kShipyard ? kShipyardWater : kPortWater;
        const int fit = g_pBuildingMgr->CheckForBuildInWater(cx, cy, Local(), water);
        type = fit > 0 ? fit : water;
    }
    m_sGfxObj.m_iId = 1;
    m_sGfxObj.m_iX = cx;
    m_sGfxObj.m_iY = cy;
    const int local = Local();
    const int race = local > 0 && local < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[local].m_iRace : 0;
    if (g_pGfxManager)
        g_pGfxManager->GetBuildingGfxInfo(m_sGfxObj.m_sInfo, race, type, 1, nullptr);
    m_sGfxObj.m_sInfo.m_uAlpha = kCursorAlpha;
    m_sGfxObj.m_bShown = 1;
    m_sGfxObj.m_bFlag = grade == 0 ? 1 : 0;
    // The branches above leave grade between 0 and 8, which matches the nine table entries.
    m_sGfxObj.m_iCostColour = static_cast<int32_t>(kCostColours[grade]);
    if (g_pGfxEngine)
        g_pGfxEngine->SetGfxObject(&m_sGfxObj);
    SendGui(EventType::kCursorBuildingMoved, CGameView::kCursorObjectHandle, 0);
}

int CInputProcessor::Build(void* data)
{
    // Forgets the saved mark even if the position is refused below, so a later cursor move does
    // not write it back.
    m_iCursorMark = 0;
    const uint32_t q = Q(data);
    const int x = static_cast<int>(q & 0xFFFF), y = static_cast<int>(q >> 16);
    // The position comes from the message and the marks may be outdated, so the site is tested
    // again. On refusal the placement mode stays active and the player can choose another spot.
    if (!g_pBuildingMgr || !g_cWorld.IsOnMap(x, y) ||
        g_pBuildingMgr->CheckForBuild(x, y, Local(), m_iPlacementType, 0) <= 0)
        return 1;
    SendCommand(EventType::kCmdBuild, static_cast<uint32_t>(m_iPlacementType), q);
    DefaultAndBack();
    SendGui(EventType::kCursorBuildingMoved, 0, 0);
    return 1;
}

int CInputProcessor::CancelBuild(void*)
{
    Default(nullptr);
    SendGui(EventType::kPositionMarkerMoved, 0, 0);
    return 1;
}

// Enters mode 3 for the first selected building and sets m_iChosenX and m_iChosenY, which
// SetWorkingAreaVirtual moves and SetWorkingArea finally sends. Returns 0 only when there is no
// building or no manager.
int CInputProcessor::ShowWorkingArea(void* data)
{
    const IEntity* b = FirstBuilding();
    if (!b || !g_pBuildingMgr) {
        DefaultAndBack();
        return 0;
    }
    m_uInputMode = 3;
    if (g_pGame)
        g_pGame->m_bWorkingAreaView = 0;
    g_pBuildingMgr->ShowWorkingArea(b->m_uId, -1, -1);
    const int centre = g_pBuildingMgr->WorkingAreaCenter(b->m_uId);
    // A negative centre means none is available, and the building's own position is used.
    // Otherwise x is in the low 16 bits and y in the high ones: 0x00280064 is x = 100, y = 40.
    m_iChosenX = centre < 0 ? b->X() : centre & 0xFFFF;
    m_iChosenY = centre < 0 ? b->Y() : (centre >> 16) & 0xFFFF;
    if (g_pGfxEngine)
        g_pGfxEngine->EnableIconLayer(true);
    const uint32_t packed = static_cast<uint32_t>(m_iChosenX) | static_cast<uint32_t>(m_iChosenY) << 16;
    SendGui(EventType::kPositionMarkerMoved, 1, packed);
    SendGui(EventType::kCloseContextMenu);
    // This event takes y first and x second, unlike the packed position above.
    SendGui(EventType::kSetViewPos, static_cast<uint32_t>(m_iChosenY), static_cast<uint32_t>(m_iChosenX));
    return 1;
}

// Moves the shown area without sending a command. A centre off the map or refused by the manager
// leaves the last good choice in place.
int CInputProcessor::SetWorkingAreaVirtual(void* data)
{
    const IEntity* b = FirstBuilding();
    if (!b) {
        // The building left the selection while its area was shown.
        DefaultAndBack();
        return 1;
    }
    const uint32_t q = Q(data);
    int x = static_cast<int>(q & 0xFFFF), y = static_cast<int>(q >> 16);
    if (g_pBuildingMgr && g_cWorld.IsOnMap(x, y) && g_pBuildingMgr->IsGoodWorkingAreaCenter(b->m_uId, x, y)) {
        g_pBuildingMgr->ShowWorkingArea(b->m_uId, x, y);
        m_iChosenX = x;
        m_iChosenY = y;
        SendGui(EventType::kPositionMarkerMoved, 1, static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16);
    }
    if (g_pGfxEngine)
        g_pGfxEngine->EnableIconLayer(true);
    return 1;
}

// Confirms the position kept in m_iChosenX and m_iChosenY; the message data is not read. If the
// centre is refused, no command goes out and the mode is not left, but the marker event is sent
// either way.
int CInputProcessor::SetWorkingArea(void* data)
{
    const IEntity* b = FirstBuilding();
    if (!b) {
        DefaultAndBack();
        return 1;
    }
    int x = m_iChosenX, y = m_iChosenY;
    if (g_pBuildingMgr && g_pBuildingMgr->IsGoodWorkingAreaCenter(b->m_uId, x, y)) {
        SendCommand(EventType::kCmdSetWorkingArea, b->m_uId, static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16);
        DefaultAndBack();
    }
    SendGui(EventType::kPositionMarkerMoved, 0, 0);
    return 1;
}

int CInputProcessor::TryCrushBuilding(void* data)
{
    const IEntity* b = FirstBuilding();
    if (!b) {
        DefaultAndBack();
        return 1;
    }
    // Goes to the building manager directly instead of through SendCommand; its result is not used
    // here.
    if (g_pBuildingMgr)
        g_pBuildingMgr->TryCrushBuilding(b->m_uId);
    return 1;
}

int CInputProcessor::MorphToCarrier(void*)
{
    if (m_vSelection.empty())
        return 1;
    // The command must go out before DeSelectAll, since it is built from the selection.
    SendWithSelection(EventType::kCmdMorphToCarrier, 0, 0);
    DeSelectAll();
    TidyUp();
    Default(nullptr);
    SendGui(EventType::kCloseContextMenu);
    return 1;
}
