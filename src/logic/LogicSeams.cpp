// The installed implementations of the subsystems above the logic. Defined
// here, beside CLogic, so that every program linking the logic has them.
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
#include "mapobjects/IEntity.h"

IDecoObjMgr* g_pDecoObjMgr = nullptr;
IAnimalMgr* g_pAnimalMgr = nullptr;
IHomlingMgr* g_pHomlingMgr = nullptr;
IGameScriptManager* g_pScriptMgr = nullptr;
IMagic* g_pMagic = nullptr;
IBuildingMgr* g_pBuildingMgr = nullptr;
IPileMgr* g_pPileMgr = nullptr;
IAIMain* g_pAIMain = nullptr;
IDarkConvert* g_pDarkConvert = nullptr;
IDarkTribe* g_pDarkTribe = nullptr;
ITutorial* g_pTutorial = nullptr;

int CDarkConvert::GetDarkObject(int type)
{
    return g_pDarkConvert ? g_pDarkConvert->GetDarkObject(type) : 0;
}

int CDarkConvert::GetGreenObject(int type)
{
    return g_pDarkConvert ? g_pDarkConvert->GetGreenObject(type) : 0;
}

IHomling* HomlingOf(IEntity* entity)
{
    return dynamic_cast<IHomling*>(entity);
}
