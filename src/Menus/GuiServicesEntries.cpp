#include "Menus/GuiServicesEntries.h"

#include "Menus/GuiServices.h"

#define GUI_SERVICES(X)                                                                                       \
    X(GetString) X(GetDefineValue) X(IsGameRunning) X(IsTutorialGame) X(SetMapInput) X(PauseGame)              \
    X(RefreshGUIControlStatus) X(GetTouchDisplacementY) X(LoadTexture) X(IsTextureLoaded) X(RemoveTexture)     \
    X(CursorObject) X(DataPath)

void ListGuiServices(InstalledEntryList& out)
{
    HOMLINGS_LIST_TABLE(out, "GuiServices", SGuiServices, GuiServices(), GUI_SERVICES);
}
