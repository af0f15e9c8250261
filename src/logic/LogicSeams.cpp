// The installed implementations of the subsystems above the logic. Defined
// here, beside CLogic, so that every program linking the logic has them.
#include "logic/IAIMain.h"
#include "logic/IAnimalMgr.h"
#include "logic/IBuildingMgr.h"
#include "logic/IDecoObjMgr.h"
#include "logic/IGameScriptManager.h"
#include "logic/IHomlingMgr.h"
#include "logic/IMagic.h"
#include "logic/IPileMgr.h"
#include "logic/IVehicleMgr.h"

IDecoObjMgr* g_pDecoObjMgr = nullptr;
IAnimalMgr* g_pAnimalMgr = nullptr;
IHomlingMgr* g_pHomlingMgr = nullptr;
IGameScriptManager* g_pScriptMgr = nullptr;
IMagic* g_pMagic = nullptr;
IBuildingMgr* g_pBuildingMgr = nullptr;
IVehicleMgr* g_pVehicleMgr = nullptr;
IPileMgr* g_pPileMgr = nullptr;
IAIMain* g_pAIMain = nullptr;
