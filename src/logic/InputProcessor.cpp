/*
 * Drains the logic ring once per tick and turns the player's input into selection changes, GUI
 * events and network commands. Process sends command records to the net input processor and passes
 * the rest through Dispatch to the state machine, which runs a handler with the record as its
 * untyped data. Handlers read that data through P and Q and share the static selection, whose
 * first id is the one dialogs and packed commands act on. CrushBuilding shows the usual pattern:
 * it sends a command over the network instead of changing the building itself. TidyUp reads the
 * selection, so it runs before DeSelectAll.
 */
#include "logic/InputProcessor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "baselib/Fsm.h"
#include "baselib/IEventEngine.h"
#include "baselib/Net/INetworkEngine.h"
#include "logic/IBuildingMgr.h"
#include "logic/Logic.h"
#include "logic/NetInputProcessor.h"
#include "main/IGfxEngine.h"
#include "main/LogicRingBuffer.h"
#include "main/PlayerManager.h"
#include "main/States/IStateGame.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/WorldFlags.h"
#include "world/TSparseMap.h"
#include "world/WorldManager.h"

CInputProcessor g_cInputProcessor;
std::vector<uint16_t> CInputProcessor::m_vSelection;

namespace {

// Either bit alone is enough, since the test is a plain mask.
constexpr int kModifierBits = 0x14;
constexpr int kEmptySlot = 58;

} // namespace

CInputProcessor::CInputProcessor()
{
    FillHandlersArray();
    m_vSelection.reserve(128);
    // The box state points at this object's own candidate list, so every fresh SBoxSelectionState
    // needs the pointer set again, as Reset does.
    m_sBox.m_pSelection = &m_vBoxCandidates;
    InitFSM();
}

// Defined here because the unique_ptr needs the complete CFsm, which the header only declares.
CInputProcessor::~CInputProcessor() = default;

// Drops the ids without clearing the entities' selection bits or telling the GUI; DeSelectAll is
// the one that does so for a running game.
void CInputProcessor::Reset()
{
    InitFSM();
    m_vSelection.clear();
    m_iCursorMark = 0;
    m_uInputMode = 0;
    m_iChosenSpell = -1;
    m_iPlacementType = 0;
    m_sBox = SBoxSelectionState();
    m_sBox.m_pSelection = &m_vBoxCandidates;
    m_vBoxCandidates.clear();
    m_bBoxOnce = 0;
    m_iScanBand = 0;
    m_iRefreshCounter = 0;
    m_iCursorX = m_iCursorY = 0;
    m_sGfxObj = SGfxObject();
}

int CInputProcessor::GetState() const
{
    return m_pFsm->GetState();
}

void CInputProcessor::Dispatch(CEvn_Logic& record)
{
    // The type is changed before the machine sees it, because the machine picks the transition by
    // message id.
    if (record.m_uiType == EventType::kGuiTap && (record.m_uiWParam & kModifierBits))
        record.m_uiType = 428;
    if (record.m_uiType == EventType::kGuiBoxDrag)
        return;
    // The handler gets the address of the caller's record, valid only during this call, so it must
    // not keep the pointer.
    m_pFsm->Control(static_cast<int>(record.m_uiType), &record);
}

void CInputProcessor::Process()
{
    // These two steps run even when there is no game or ring.
    BoxSelection();
    WorkOnBuildingSites();
    CLogicRingBuffer* ring = g_pGame ? g_pGame->m_pLogicRingBuffer : nullptr;
    if (!ring)
        return;
    while (ring->Check()) {
        CEvn_Logic record = ring->Read();
        if (record.m_uiType >= EventType::kLogicCommandFirst && record.m_uiType <= EventType::kLogicCommandLast) {
            // The payload stays with the record here, unlike that of GUI input below.
            g_pNetInputProcessor->Process(record);
            continue;
        }
        // GUI input carries no payload; a stray one goes here.
        record.ReleasePayload();
        Dispatch(record);
    }
}

// Ends the current mode and hides its marks but keeps the selection.
void CInputProcessor::TidyUp()
{
    m_uInputMode = 0;
    if (const int first = First(); first && g_pBuildingMgr) {
        const IEntity* e = CMapObjectMgr::GetEntity(first);
        if (e && (e->m_uKind & ENTITY_KIND_BUILDING))
            g_pBuildingMgr->FillDialog(first, false);
    }
    // Called as a plain function without a message, so P and Q would read 0.
    CloseSideBar(nullptr);
    if (g_pGfxEngine)
        g_pGfxEngine->EnableIconLayer(false);
    ClearMarks();
    m_sGfxObj.m_bShown = 0;
    m_sGfxObj.m_iId = -1;
    if (g_pGfxEngine)
        g_pGfxEngine->SetGfxObject(&m_sGfxObj);
}

void CInputProcessor::ClearMarks()
{
    if (g_cWorld.m_pIcons)
        g_cWorld.m_pIcons->Construct();
}

void CInputProcessor::Clear()
{
    // Must come before DeSelectAll: with the selection already empty, TidyUp would skip the
    // FillDialog call for the selected building.
    TidyUp();
    DeSelectAll();
    SendGui(EventType::kCloseContextMenu);
}

void CInputProcessor::DeSelectAll()
{
    for (uint16_t id : m_vSelection)
        if (IEntity* e = CMapObjectMgr::GetEntity(id)) {
            // The bits are cleared before the building manager is notified, while the id is still
            // in the list. The notification must not change m_vSelection, as this loop is
            // iterating over it.
            e->m_uFlags &= ~ENTITY_FLAG_SELECTION_BITS;
            if ((e->m_uKind & ENTITY_KIND_BUILDING) && g_pBuildingMgr)
                g_pBuildingMgr->NotifySelected(id);
        }
    m_vSelection.clear();
    if (g_pGfxEngine)
        g_pGfxEngine->SetDestinationMarkerPosition(-1);
}

// Tells a deliberately ignored input from an unexpected one: a GUI id whose transition names the
// empty slot returns quietly, anything else is counted and printed.
int CInputProcessor::HandleInternalError(void* data)
{
    // An id with a transition to the empty slot only keeps the state.
    const int event = DataAsEvent(data);
    if (event >= static_cast<int>(EventType::kGuiInputFirst) && event <= static_cast<int>(EventType::kGuiInputLast)) {
        const int slot = m_pFsm->Hash(event);
        if (slot >= 0 && m_pFsm->GetTransition(slot).m_iHandler == kEmptySlot)
            return 0;
    }
    ++m_iInternalErrors;
    std::printf("Handle internal error in InputProcessor\n");
    return 0;
}

// Unlike ClearDialog, this leaves the selection in place.
int CInputProcessor::Default(void*)
{
    TidyUp();
    m_iCursorMark = 0;
    SendGui(EventType::kCloseSideBar);
    SendGui(EventType::kPanelClosed);
    return 0;
}

int CInputProcessor::ClearDialog(void*)
{
    TidyUp();
    DeSelectAll();
    SendGui(EventType::kCloseContextMenu);
    return 0;
}

int CInputProcessor::EmptyFunct(void*)
{
    return 0;
}

int CInputProcessor::NewDialogClear(void* data)
{
    Clear();
    if (g_pLogic) {
        g_pLogic->m_pfnDialogFill = nullptr;
        g_pLogic->m_pDialogRecord = nullptr;
    }
    return EmptyFunct(data);
}

// Handles the answer to the demolition question. P 0 means no and brings the dialog back with the
// selection untouched; any other value sends the command and closes everything.
int CInputProcessor::CrushBuilding(void* data)
{
    const int first = First();
    const IEntity* e = CMapObjectMgr::GetEntity(first);
    if (!e || !(e->m_uKind & ENTITY_KIND_BUILDING)) {
        // The selection emptied under the open question.
        DefaultAndBack();
        return 1;
    }
    if (P(data) == 0) {
        RequestDialog();
        return 1;
    }
    // Uses the id saved at the top, since the selection is emptied just below.
    SendCommand(EventType::kCmdCrushBuilding, static_cast<uint32_t>(first), 0);
    TidyUp();
    DeSelectAll();
    SendGui(EventType::kCloseContextMenu);
    Back();
    return 1;
}

// A missing message reads as 0, the same as a real 0, so CrushBuilding takes it as a no.
uint32_t CInputProcessor::P(const void* data)
{
    return data ? static_cast<const CEvn_Logic*>(data)->m_uiWParam : 0;
}

uint32_t CInputProcessor::Q(const void* data)
{
    return data ? static_cast<const CEvn_Logic*>(data)->m_uiLParam : 0;
}

int CInputProcessor::First()
{
    return m_vSelection.empty() ? 0 : m_vSelection.front();
}

void CInputProcessor::SendGui(uint32_t type, uint32_t p, uint32_t q)
{
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(CEvn_Event(type, p, q));
}

void CInputProcessor::SendCommand(uint32_t type, uint32_t p, uint32_t q)
{
    // Player numbers start at 1; without a local player or a network engine the command is dropped
    // silently.
    if (g_pNetworkEngine && CPlayerManager::m_iLocalPlayer > 0)
        g_pNetworkEngine->SendNetMessage(type, p, q, CPlayerManager::m_iLocalPlayer);
}

// Sends one message per id with no upper limit, whereas SendWithSelection packs at most 100 ids
// into one.
void CInputProcessor::SendPerSelected(uint32_t type)
{
    for (uint16_t id : m_vSelection)
        SendCommand(type, id, 0);
}

int CInputProcessor::SendPacked(uint32_t type, const void* data)
{
    // With first id 5 and P 0x12 the command carries 0x00050012. The mask keeps high bits of P out
    // of the id half. An empty selection sends nothing.
    if (const int first = First())
        SendCommand(type, static_cast<uint32_t>(first) << 16 | (P(data) & 0xFFFF), Q(data));
    return 0;
}

void CInputProcessor::SendWithSelection(uint32_t type, uint32_t p, uint32_t q)
{
    if (m_vSelection.empty() || !g_pNetworkEngine || CPlayerManager::m_iLocalPlayer <= 0)
        return;
    // With 130 units selected the first 100 go out, as 200 bytes; the rest are left out of the
    // command.
    const size_t n = std::min<size_t>(m_vSelection.size(), kMaxSelection);
    // Allocated only after the checks above have passed, and handed on with the message, so it is
    // not freed here.
    auto* payload = new uint8_t[n * 2];
    std::memcpy(payload, m_vSelection.data(), n * 2);
    // The last argument is the size in bytes, two per id, not the number of ids.
    g_pNetworkEngine->SendNetMessage(CEvn_Logic(type, p, q, static_cast<uint8_t>(CPlayerManager::m_iLocalPlayer),
                                                payload, static_cast<uint16_t>(n * 2)));
}
