/*
 * Reports the logic's global interface pointers to a caller's list. The globals are read when the
 * function runs, so a call made before the installers sees them still null.
 */
#include "logic/LogicInterfacesEntries.h"

#include "logic/IAIMain.h"
#include "logic/IAnimalMgr.h"
#include "logic/IBuildingMgr.h"
#include "logic/IDarkTribe.h"
#include "logic/IDecoObjMgr.h"
#include "logic/IGameScriptManager.h"
#include "logic/IHomlingMgr.h"
#include "logic/IMagic.h"
#include "logic/IPileMgr.h"
#include "logic/ITutorial.h"

void ListLogicInterfaces(InstalledEntryList& out)
{
    CInstalledEntries list(out, "LogicInterfaces");
    // Each string repeats the name of its global by hand; renaming a global means changing its
    // string too.
    list.AddPointer("g_pDecoObjMgr", g_pDecoObjMgr);
    list.AddPointer("g_pDarkConvert", g_pDarkConvert);
    list.AddPointer("g_pDarkTribe", g_pDarkTribe);
    list.AddPointer("g_pAnimalMgr", g_pAnimalMgr);
    list.AddPointer("g_pHomlingMgr", g_pHomlingMgr);
    list.AddPointer("g_pScriptMgr", g_pScriptMgr);
    list.AddPointer("g_pMagic", g_pMagic);
    list.AddPointer("g_pBuildingMgr", g_pBuildingMgr);
    list.AddPointer("g_pPileMgr", g_pPileMgr);
    list.AddPointer("g_pAIMain", g_pAIMain);
    list.AddPointer("g_pTutorial", g_pTutorial);
}
