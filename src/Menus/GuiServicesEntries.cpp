/*
 * Lists the entries of the service table by name, for a look at which ones are filled. The name
 * list is handed to a shared listing macro together with the live table from GuiServices, so
 * entries replaced or emptied at run time are listed as they stand.
 */
#include "Menus/GuiServicesEntries.h"

#include "Menus/GuiServices.h"

// The members of SGuiServices are repeated here by hand: a new one stays out of the listing until
// its name is added.
#define GUI_SERVICES(X)                                                                                       \
    X(GetString) X(GetDefineValue) X(IsGameRunning) X(IsTutorialGame) X(SetMapInput) X(PauseGame)              \
    X(RefreshGUIControlStatus) X(GetTouchDisplacementY) X(LoadTexture) X(IsTextureLoaded) X(RemoveTexture)     \
    X(CursorObject) X(DataPath) X(PauseQuiet) X(ResumeGame) X(StopMusicAndSounds) X(ResumeMusic) X(ClearTouches) \
    X(BriefingTextId) X(GetLanguage) X(SetLanguage) X(PendingLanguage) X(ReplaceStringEngine) X(ClearGlyphCaches)  \
    X(DeleteAllSaves) X(ResetSettings) X(ApplyOrientationAndVolumes) X(ShowStatusBar) X(SaveName) X(PreLoadSave)   \
    X(StartSave) X(InputState) X(DeselectAll) X(SendLogicMessage) X(SetTimeCompression) X(GhostScreenPosition)    \
    X(FastBuild) X(SetDragRectangle) X(SetWorkAreaFlag) X(ScriptEventCall) X(ObjectsShift) \
    X(ReopenSelectionDialog) X(MilitaryPlaces) X(BarracksSlots) X(Mana) X(VehicleCount) X(ToolGood) X(LogicTick)  \
    X(SaveGameInfo) X(IncreaseMana) X(CreateCheatResources) X(SetCampaignStatus) \
    X(SaveSettings) X(ChangeScreenOrientation) X(ResetAutosaveTime) X(TouchTravelY)

void ListGuiServices(InstalledEntryList& out)
{
    HOMLINGS_LIST_TABLE(out, "GuiServices", SGuiServices, GuiServices(), GUI_SERVICES);
}
