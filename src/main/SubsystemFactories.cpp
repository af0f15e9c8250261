/*
 * Defines the global pointers to the subsystem objects, null at first, and the factory registry,
 * and reaches shell menus through the GUI manager.
 */
#include "main/SubsystemFactories.h"

#include "main/IGUIManager.h"
#include "main/IGfxEngine.h"
#include "main/IGfxManager.h"
#include "main/ISoundManager.h"
#include "main/ISoundSystem.h"

IGfxEngine* g_pGfxEngine = nullptr;
IGfxManager* g_pGfxManager = nullptr;
IGUIManager* g_pGUIManager = nullptr;
ISoundSystem* g_pSoundSystem = nullptr;
ISoundManager* g_pSoundManager = nullptr;
SGfxEngineSetup GfxEngineSetup;

SSubsystemFactories& SubsystemFactories()
{
    // Built on the first call, so it is ready whenever a subsystem installs its factories.
    static SSubsystemFactories s_factories;
    return s_factories;
}

GUI_Base* ShellMenuOf(EShellMenu menu)
{
    return g_pGUIManager ? g_pGUIManager->GetShellMenu(menu) : nullptr;
}

bool SwitchShellMenu(EShellMenu menu)
{
    if (!g_pGUIManager)
        return false;
    GUI_Base* m = g_pGUIManager->GetShellMenu(menu);
    if (!m)
        return false;
    g_pGUIManager->SwitchMenu(m);
    return true;
}
