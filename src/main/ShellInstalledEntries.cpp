/*
 * Gathers the entries of the shell's three hook tables, and then the save chunk owners, into one
 * list supplied by the caller. The names of each table are kept once, in a list macro that applies
 * another macro to each of them. ListShellEntries passes that list on together with the table's
 * type and its one instance.
 */
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/InstalledEntries.h"
#include "main/SubsystemFactories.h"

namespace {

// X is a macro supplied by whoever expands the list, so the same names can produce different code.
// The names must match the hooks' spelling exactly, and a backslash must end each line but the
// last.
#define GAME_RUN_HOOKS(X)                                                                                      \
    X(CreateMapObjectManagers) X(LoadHomlingInfo) X(LoadBuildingInfo) X(LoadDecoInfo) X(LoadVehicleInfo)        \
    X(CreateScriptManager) X(AIInitScripting) X(CreateLogic) X(ClearGroups) X(ResetInputProcessor)              \
    X(SetupAlliances) X(StatisticInit) X(ReInitInternationalTrader) X(InitMagicData) X(PostLoadMap)             \
    X(CalculateInitialFreeBeds) X(OrderDiggerAndBuilderAtStartUp) X(UpdateStartStatistic) X(ActivatePlayerAI)   \
    X(StartScript) X(AnimalInit) X(GameStarted) X(LoadEditorWorld) X(WarMapInit) X(LoadBuildingData)            \
    X(LoadHomlingData) X(LoadPileData) X(ScriptNewGame) X(AIInit) X(CheckLoadedGame) X(FogDone)                 \
    X(ClearObjectLayerAccess) X(AIDone) X(DeleteScriptManager) X(DeleteMapObjectManagers) X(AnimalShutDown)     \
    X(DeleteLogic) X(TilingDone) X(DestroyWorld) X(LogicUpdate) X(AIExecute) X(TilingUpdate) X(ScriptUpdate)    \
    X(AnimalUpdate) X(EcoSectorUpdate) X(UpdateAlliances) X(StatisticUpdate) X(HasInputProcessor)

// Among these are GetInputState and GetChosenPosition, which the game view calls only after
// testing that they are set.
#define GAME_STATE_HOOKS(X)                                                                                    \
    X(GetInputState) X(GetChosenPosition) X(GetSelectionType) X(GetFirstSelectedUnit) X(EnableAllGUIControls)   \
    X(TutorialInit) X(TutorialKill) X(MinimapInit) X(MinimapFilterKeys) X(ConnectWorldToGfx) X(StartFogOfWar)   \
    X(PreloadObjectLayer) X(GetPlayerTeam) X(RevealMap) X(FreezeEcoStatistic) X(InitEndStatistic)               \
    X(GetGameEndTime) X(DeactivatePlayerAI) X(ScriptMapRelease) X(FreeInternationalTrader)

#define SUBSYSTEM_FACTORIES(X)                                                                                 \
    X(GfxInterfaceVersion) X(CreateGfxEngine) X(CreateGfxManager) X(LoadTexture) X(CreateRenderTargetTexture)   \
    X(CreateImageTexture) X(CreateGUIManager) X(CreateSoundSystem) X(CreateSoundManager)                        \
    X(SoundUpdateOtherAudioStates) X(SoundDeactivateContext) X(SoundPauseMusic) X(SoundResumeMusic)             \
    X(SoundResumeSounds) X(CreatePlayerGameData)

} // namespace

// Appends to out in a fixed order: run hooks, state hooks, factories, chunk owners.
void ListShellEntries(InstalledEntryList& out)
{
    // The list macro is named without parentheses, so the preprocessor leaves it unexpanded here
    // and the listing macro can apply it. A hook missing from its list above is therefore not
    // passed on.
    HOMLINGS_LIST_TABLE(out, "GameRunHooks", SGameRunHooks, GameRunHooks(), GAME_RUN_HOOKS);
    HOMLINGS_LIST_TABLE(out, "GameStateHooks", SGameStateHooks, GameStateHooks(), GAME_STATE_HOOKS);
    HOMLINGS_LIST_TABLE(out, "SubsystemFactories", SSubsystemFactories, SubsystemFactories(), SUBSYSTEM_FACTORIES);
    ListSaveChunkOwners(out);
}
