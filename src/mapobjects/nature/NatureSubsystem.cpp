/*
 * Connects the decoration code to the rest of the game through pointers and hooks.
 * InstallNatureSubsystem sets them all; from then on calls through g_pDecoObjMgr reach an adapter
 * without state of its own, which passes them to g_cDecoObjMgr. World building, the game run and
 * saving get plain functions that lead to the same manager. Installation must therefore come
 * before any of these is used.
 */
#include "mapobjects/nature/NatureSubsystem.h"

#include "baselib/ChunkTypes.h"
#include "logic/IDecoObjMgr.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/nature/CDecoObjMgr.h"
#include "mapobjects/nature/CPlant.h"
#include "mapobjects/nature/DarkConvertTable.h"
#include "world/WorldServices.h"

namespace {

// The decoration manager as the logic, the economy and the buildings call it.
class CDecoObjMgrSeam final : public IDecoObjMgr {
public:
    bool IsGeologistSign(int index) override { return g_cDecoObjMgr.IsGeologistSign(index); }
    void Rod(int index) override { g_cDecoObjMgr.Rod(index); }
    void Clear() override { g_cDecoObjMgr.Clear(); }
    void AddDecoObj(int x, int y, int type, int amount, TGROWN_STATE state) override
    {
        g_cDecoObjMgr.AddDecoObj(x, y, type, amount, state);
    }
    bool IsAddDecoObjOk(int x, int y, int type, bool ignorePileLayer, int extraRings) override
    {
        // The manager answers with an int, 1 or 0, which becomes a bool here.
        return g_cDecoObjMgr.IsAddDecoObjOk(x, y, type, ignorePileLayer, extraRings) != 0;
    }
    void SetFlagsForObject(int x, int y, int type) override { g_cDecoObjMgr.SetFlagsForObject(x, y, type); }
    void ClearFlagsForObject(int x, int y, int type) override { g_cDecoObjMgr.ClearFlagsForObject(x, y, type); }
    void RemoveDecoObject(int x, int y) override { g_cDecoObjMgr.RemoveDecoObject(x, y); }
    int GetObjectType(int kind, int race, int ground) override
    {
        return g_cDecoObjMgr.GetObjectType(kind, race, ground);
    }
    int GetThisDecoObj(int x, int y, int ring, int& ox, int& oy) override
    {
        return g_cDecoObjMgr.GetThisDecoObj(x, y, ring, ox, oy);
    }
    bool IsStaticDecoObj(int id) override { return g_cDecoObjMgr.IsStaticDecoObj(id); }
    void ChangeToStaticInstance(int x, int y, int type, int amount) override
    {
        g_cDecoObjMgr.ChangeToStaticInstance(x, y, type, amount);
    }
    bool NewPlant(int id, int newId, int x, int y) override { return g_cDecoObjMgr.NewPlant(id, newId, x, y); }
    bool NewTree(int id, int newId, int x, int y) override { return g_cDecoObjMgr.NewTree(id, newId, x, y); }
    bool NewStone(int id, int newId, int x, int y) override { return g_cDecoObjMgr.NewStone(id, newId, x, y); }
    bool NewMushroom(int id, int newId, int x, int y) override { return g_cDecoObjMgr.NewMushroom(id, newId, x, y); }
    // Asks the entity table directly. The cast of a null pointer gives null, so an id without an
    // entity is no plant.
    bool IsPlant(int id) override { return dynamic_cast<CPlant*>(CMapObjectMgr::GetEntity(id)) != nullptr; }
};

// Lives as long as the program, so the pointer handed out at installation stays valid.
CDecoObjMgrSeam s_cSeam;

void LoadDecoInfo()
{
    g_cDecoObjMgr.LoadInfo();
}

// Takes the grown state as a plain int, unlike AddDecoObj above.
void AddDecoObjWithoutFlags(int x, int y, int type, int amount, int grown)
{
    g_cDecoObjMgr.AddDecoObjWithoutFlags(x, y, type, amount, grown);
}

// The manager itself is the chunk object: its Save and Load write and read the decorations.
IJ6ChunkObject* DecorationsObject()
{
    return &g_cDecoObjMgr;
}

// Leaves the entities as they were, since StateHash puts back the drawing state it takes out.
uint64_t DecorationsHash()
{
    return g_cDecoObjMgr.StateHash();
}

} // namespace

// Only stores pointers. The object data file is read later, when the LoadDecoInfo hook is called,
// and a repeated call sets the same values again.
void InstallNatureSubsystem()
{
    g_pDecoObjMgr = &s_cSeam;
    g_pDarkConvert = &g_cDarkConvertTable;
    GameRunHooks().LoadDecoInfo = &LoadDecoInfo;
    WorldServices().AddDecoObjWithoutFlags = &AddDecoObjWithoutFlags;
    // A reference to the table's entry, so the two assignments below register the manager in
    // place.
    SSaveGameParticipant& decorations = SaveGameParticipants()[ChunkType::kDecorations];
    decorations.Object = &DecorationsObject;
    decorations.StateHash = &DecorationsHash;
}
