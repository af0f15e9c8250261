/*
 * Connects the one global pile manager to the tables through which the rest of the game reaches
 * it. The small functions above the installer exist because those tables hold plain function
 * pointers, which cannot point at member functions; each forwards to g_cPileMgr.
 */
#include "mapobjects/Pile/PileSubsystem.h"

#include "baselib/ChunkTypes.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/CTradePileRole.h"
#include "mapobjects/Pile/IPileRole.h"
#include "mapobjects/VehicleServices.h"

namespace {

IJ6ChunkObject* PileObject()
{
    return &g_cPileMgr;
}

void LoadPileData(J6::CMapFile& file, int chunk)
{
    g_cPileMgr.LoadPileData(file, chunk);
}

void AddPile(int x, int y, int good, int amount, int role)
{
    // The result is dropped, so callers through the table do not learn whether a pile was made.
    g_cPileMgr.AddPile(x, y, good, amount, role);
}

void SearchSpaceForGoods(int x, int y, int good, int amount)
{
    g_cPileMgr.SearchSpaceForGoods(x, y, good, amount);
}

int GetNearestPileIDOfferGood(int player, int x, int y, int good)
{
    return g_cPileMgr.GetNearestPileIDOfferGood(player, x, y, good);
}

} // namespace

void InstallPileSubsystem()
{
    g_pPileMgr = &g_cPileMgr;
    // The class id goes in by address, not by value, next to the function that creates an empty
    // trade role.
    CPileMgr::SetRoleKind(IPileRole::TRADE, {&CTradePileRole::Create, &CTradePileRole::m_iClassID});
    GameRunHooks().LoadPileData = &LoadPileData;
    SaveGameParticipants()[ChunkType::kPiles].Object = &PileObject;
    SVehicleServices& s = VehicleServices();
    s.AddPile = &AddPile;
    s.SearchSpaceForGoods = &SearchSpaceForGoods;
    s.GetNearestPileIDOfferGood = &GetNearestPileIDOfferGood;
}
