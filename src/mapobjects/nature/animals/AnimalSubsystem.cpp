/*
 * Connects the one animal manager to the game: a forwarding object serves as the logic's
 * interface, the run hooks drive init, update and shutdown, and the save participant supplies the
 * chunk object and the state hash. Nothing here keeps animal state; each call goes straight to
 * g_cAnimalMgr.
 */
#include "mapobjects/nature/animals/AnimalSubsystem.h"

#include "baselib/ChunkTypes.h"
#include "logic/IAnimalMgr.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/ScannerServices.h"
#include "mapobjects/nature/animals/CAnimalMgr.h"

namespace {

// The animal manager as the logic, the magic and the buildings call it.
class CAnimalMgrSeam final : public IAnimalMgr {
public:
    void UpdateMovingEffect(unsigned int handle, unsigned int x, unsigned int y, unsigned int heading) override
    {
        g_cAnimalMgr.UpdateMovingEffect(handle, x, y, heading);
    }
    void AddButterfly(int x, int y) override { g_cAnimalMgr.AddButterfly(x, y); }
    void Clear() override { g_cAnimalMgr.Clear(); }
    int AddAnimal(int x, int y, int type) override { return g_cAnimalMgr.AddAnimal(x, y, type); }
    bool IsHuntable(int type) override { return g_cAnimalMgr.IsHuntable(type); }
};

// Static, because g_pAnimalMgr keeps its address after InstallAnimals has returned.
CAnimalMgrSeam s_cSeam;

IJ6ChunkObject* AnimalsObject()
{
    return &g_cAnimalMgr;
}

uint64_t AnimalsHash()
{
    return g_cAnimalMgr.StateHash();
}

} // namespace

void InstallAnimals()
{
    g_pAnimalMgr = &s_cSeam;
    GameRunHooks().AnimalInit = [] { g_cAnimalMgr.Init(); };
    GameRunHooks().AnimalUpdate = [] { g_cAnimalMgr.Update(); };
    GameRunHooks().AnimalShutDown = [] { g_cAnimalMgr.ShutDown(); };
    ScannerServices().IsHuntable = [](int type) { return g_cAnimalMgr.IsHuntable(type); };
    // Bound by reference, so that the assignments reach the registered entry and not a copy.
    SSaveGameParticipant& animals = SaveGameParticipants()[ChunkType::kAnimals];
    animals.Object = &AnimalsObject;
    animals.StateHash = &AnimalsHash;
}
