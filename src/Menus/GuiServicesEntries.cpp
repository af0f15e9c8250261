#include "Menus/GuiServicesEntries.h"

#include "Menus/GuiServices.h"

#define GUI_SERVICES(X)                                                                                       \
    X(GetString) X(GetDefineValue) X(IsGameRunning) X(IsTutorialGame) X(SetMapInput) X(PauseGame)              \
    X(RefreshGUIControlStatus) X(GetTouchDisplacementY) X(LoadTexture) X(IsTextureLoaded) X(RemoveTexture)     \
    X(CursorObject) X(DataPath)

#define COUNT(m) +1
static_assert(ListsEveryMember<SGuiServices>(0 GUI_SERVICES(COUNT)), "list every GUI service");
#undef COUNT

void ListGuiServices(InstalledEntryList& out)
{
    CInstalledEntries list(out, "GuiServices");
    const SGuiServices& table = GuiServices();
#define ADD(m) list.AddPointer(#m, table.m);
    GUI_SERVICES(ADD)
#undef ADD
}
