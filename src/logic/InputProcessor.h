#pragma once
// The input processor: turns the local player's menu buttons and map
// touches (GUI input 401 to 491, taken from the logic ring buffer in the
// tick) into selection changes, dialogs and logic commands. A state machine
// decides from the input state and the message id which handler runs and
// which state follows; the transitions are one data table. Logic commands
// in the same ring pass to the executor in ring order.
#include <cstdint>
#include <memory>
#include <vector>

#include "baselib/IEventHandler.h"
#include "mapobjects/BoxSelectionState.h"
#include "mapobjects/GfxObjectInfo.h"

class CEvn_Logic;
class CFsm;
class IEntity;

class CInputProcessor : public IEventHandler {
public:
    static constexpr int kHandlerSlots = 1500;
    static constexpr int kFsmSlots = 1500;
    static constexpr int kMaxSelection = 100;
    static constexpr int kTransitions = 148;
    static constexpr int kHandlers = 86;  // slots 0 to 85; 58 stays empty
    // The machine's states.
    enum : int { kIdle = 0, kSelected = 1, kWorkingArea = 3, kPlacing = 4, kTradeDest = 7, kSpellDest = 8, kPatrol = 9 };

    CInputProcessor();
    ~CInputProcessor() override;

    void FillHandlersArray() override;
    void InitFSM();
    // A new or loaded game: a fresh machine in state 0, nothing selected.
    void Reset();
    // One tick: the pending box, the site display, then every waiting
    // record of the running game's ring.
    void Process();
    void TidyUp();
    void Clear();
    // Hands a GUI record to the machine (483 with a modifier becomes 428;
    // 485 is dropped).
    void Dispatch(CEvn_Logic& record);

    int GetState() const;
    const CFsm* Fsm() const { return m_pFsm.get(); }
    // Empties the selection, clearing the entities' selection bits.
    static void DeSelectAll();
    // As DeSelectAll, then the panels closed (the local player left the game).
    void DeSelectAllEx();
    // An entity leaving play or changing: every occurrence leaves the
    // selection; the last one closes the panels.
    void DeSelectEntity(int id);
    // The selection class: 0x10000 a building; by selection kind k: 1..5
    // 0x30000 + k, 6 0x30000, 7 0x20000 + type * 256, 8 and 9 0x40000, 10
    // and 11 0x50000; 0 for anything else (not selectable).
    static uint32_t GetEntitySelectionType(int kind, int type, int selectionKind);
    static uint32_t GetEntitySelectionType(const IEntity* entity);
    static uint32_t GetEntitySelectionType(int id);
    static uint32_t GetSelectionTypeOfCurrentSelection();

    // The handlers (slot numbers in InputProcessorTable.cpp).
    int HandleInternalError(void* data);
    int Default(void* data);
    int ClearDialog(void* data);
    int EmptyFunct(void* data);
    int NewDialogClear(void* data);
    int SwitchBuilding(void* data);
    int PrioBuildingSite(void* data);
    int FillTower(void* data);
    int EmptyTower(void* data);
    int TransportGoods(void* data);
    int TradeWith(void* data);
    int TradeGoods(void* data);
    int SetTradePlayerStatus(void* data);
    int VehicleUnload(void* data);
    int CatapultLoad(void* data);
    int DestroyWarMachine(void* data);
    int DestroyBuildupVehicle(void* data);
    int Morph2FoundationCart(void* data);
    int CreateSettlement(void* data);
    int Morph2Cart(void* data);
    int UnitReservation(void* data);
    int TransportPrioChanged(void* data);
    int UrgentProduction(void* data);
    int WeaponPercent(void* data);
    int WeaponAutoproduction(void* data);
    int SpecialistProduction(void* data);
    int VehicleProduction(void* data);
    int StorageGoodSwitch(void* data);
    int UnitProduction(void* data);
    int SendTo(void* data);
    int StandGround(void* data);
    int CloseSideBar(void* data);
    int SwitchLocalGlobal(void* data);
    int ChooseSpellDest(void* data);
    int ChooseSecondPatrolPos(void* data);
    int CancelChooseSecondPatrolPos(void* data);
    int CrushBuilding(void* data);
    int DefineGroup(void* data);
    int GoodDeliveringChanged(void* data);
    int FocusGroup(void* data);

    // Selection (InputProcessorSelect.cpp).
    int DotSelection(void* data);
    int SelectTypeInSurrounding(void* data);
    int PrepareBoxSelection(void* data);
    int SearchUnit(void* data);
    int SelectGroup(void* data);
    int SelectNextBuilding(void* data);
    int SelectNextVehicle(void* data);
    int MarkNextBuilding(void* data);
    int InjuredOut(void* data);
    // The entity a tap at map element (x, y) picks; 0 for none.
    static int SelectOne(int x, int y);
    // The candidate whose sprite holds the tap; the front one (largest map
    // y, then the earlier) wins; 0 for none.
    static int GetTheBestEntity(const std::vector<uint16_t>& candidates, int x, int y);
    void SelectAllInSurrounding(int x, int y);
    bool SelectAtWorld(int type);
    bool SelectAtSector(int type, int sector);
    // Completes a box once a frame was drawn with it.
    void BoxSelection();
    // The screen shift of the selected or placed object for the local race.
    void GetObjectsShift(int& x, int& y) const;

    // Placement and working areas (InputProcessorPlacement.cpp).
    int TryBuild(void* data);
    int CancelBuild(void* data);
    int Build(void* data);
    int ShowWorkingArea(void* data);
    int SetWorkingAreaVirtual(void* data);
    int SetWorkingArea(void* data);
    int TryCrushBuilding(void* data);
    int MorphToCarrier(void* data);
    void WorkOnBuildingSites();
    int GetPossibleBuildingSites(int player, int type, bool restart);
    void ShowPossibleBuildingType();

    // Dialogs and side bars (InputProcessorDialogs.cpp).
    void RequestDialog();
    int GotoVehicleGroupMenu(void* data);
    int BuildingAmount(void* data);
    int InitTransportPrio(void* data);
    int InitEconomyGameMenu(void* data);
    int InitMagicSideBar(void* data);
    int CloseMagicBar(void* data);
    int InitExtraMenu(void* data);
    int InitHomlingSearch(void* data);
    int InitBuildingSideBar(void* data);
    int InitGroupSideBar(void* data);
    int InitEyeCatcherSideBar(void* data);
    int InitGoodDistribution(void* data);
    int InitGoodAmount(void* data);
    int InitHomlingProduction(void* data);
    int InitFreeCarrier(void* data);
    int InitHomlingAmount(void* data);
    int ChooseTradeDest(void* data);
    int SelectTradeDest(void* data);
    int SelectSecondPatrolPos(void* data);
    int SelectSpellDest(void* data);

    static std::vector<uint16_t> m_vSelection;

    int32_t m_iPlacementType = 0;
    int32_t m_iChosenSpell = -1;
    int32_t m_iCursorMark = 0;
    uint32_t m_uInputMode = 0;
    // The working-area centre being edited.
    int32_t m_iChosenX = 0;
    int32_t m_iChosenY = 0;
    bool m_bLocalView = false;
    // Lines printed by HandleInternalError, for the tests.
    int m_iInternalErrors = 0;

    // The box under way: the drawn entities offer themselves into the
    // candidates while it is active (box pending); box once completes it on
    // the next tick with a fixed class.
    SBoxSelectionState m_sBox;
    std::vector<uint16_t> m_vBoxCandidates;
    uint8_t m_bBoxOnce = 0;
    // The last selection around a point: its tile sector and wide flag.
    static int s_iIPSelectAllSectorId;
    static int s_iIPSelectAllMode;

    // The placement scan: band counter and rectangle (map elements).
    int m_iScanBand = 0;
    int m_iScanX0 = 0, m_iScanY0 = 0, m_iScanX1 = 0, m_iScanY1 = 0;
    int m_iRefreshCounter = 0;
    int m_iCursorX = 0, m_iCursorY = 0;
    // The cursor building the renderer draws a copy of.
    SGfxObject m_sGfxObj;

private:
    // One command per call, or one per selected id; nothing without a
    // network engine or a local player.
    static void SendCommand(uint32_t type, uint32_t p, uint32_t q);
    static void SendPerSelected(uint32_t type);
    // The command with up to 100 selected ids as its payload.
    static void SendWithSelection(uint32_t type, uint32_t p, uint32_t q);
    // The first selected id, 0 for an empty selection.
    static int First();
    static void SendGui(uint32_t type, uint32_t p = 0, uint32_t q = 0);
    // The parameters of a handler's message; 0 for a generated event.
    static uint32_t P(const void* data);
    static uint32_t Q(const void* data);
    // Sends with P = first << 16 | message P & 0xFFFF and Q = message Q.
    static int SendPacked(uint32_t type, const void* data);
    // Chains 401 after the running handler.
    void Back();
    // The handler cannot act: Default, then back by 401.
    void DefaultAndBack();
    // Deselects everything, hides the marker, ends the mode and closes the
    // side bar (612, 601).
    void CloseAll();
    // The selected building entity, null when the first id is none.
    static IEntity* FirstBuilding();
    // Takes one more entity into the selection (0x200 or, inspect-only, 0x400).
    static void Append(IEntity& e);
    void ClearMarks();

    std::unique_ptr<CFsm> m_pFsm;
};

extern CInputProcessor g_cInputProcessor;
