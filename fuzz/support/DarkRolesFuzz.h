/*
 * Swaps the plain roles of three building types for the dark ones in the shared table, then checks
 * what a load left in them. EnsureDarkRoles sets global state (graphics manager, role kinds,
 * building table) and comes before any load whose buildings need these roles.
 * CheckDarkRoleInvariants only reads: it walks the entity table and ends the process at the first
 * value out of range.
 */
#pragma once
// The Zovi Vurud's roles in the building fuzz world: the dark temple
// (kind 18, types 50 and 51) and the mushroom farm (kind 20, type 49, a
// working ring of 4 and a fill picture of 6 frames), and the invariants of
// their loaded records.
#include <cstdlib>

#include "mapobjects/BuildingRoles/CDarkMushroomFarmRole.h"
#include "mapobjects/BuildingRoles/CDarkTempleRole.h"
#include "mapobjects/BuildingRoles/CDarkTribe.h"
#include "main/IGfxManager.h"
#include "support/BuildingFuzzWorld.h"

// Every building animation has 6 frames: the farms' capacity.
class CDarkFuzzFrames : public IGfxManager {
public:
    int OpenGFXFiles() override { return 1; }
    int EnableGfxFile(unsigned int, int, bool, unsigned int) override { return 1; }
    void DisableGfxFile(int) override {}
    bool IsGfxFileEnabled(int) const override { return true; }
    void LoadPersistentSprites() override {}
    void NextFrame() override {}
    void UnloadUnusedSprites(int) override {}
    void UnloadAllSprites() override {}
    int GetBuildingJobFrameCount(int, int) override { return 6; }
};

inline void EnsureDarkRoles()
{
    // Static, because the global manager pointer set here outlives the call.
    static CDarkFuzzFrames s_cFrames;
    g_pGfxManager = &s_cFrames;
    CBuildingMgr::SetRoleKind(CDarkTempleRole::kKind, {&CDarkTempleRole::Create, &CDarkTempleRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CDarkMushroomFarmRole::kKind,
                              {&CDarkMushroomFarmRole::Create, &CDarkMushroomFarmRole::m_iClassID});
    // The first call fills the whole table and gives types 49 to 51 the plain kind 1, so the
    // changes below must follow it. Later calls skip the fill and leave them standing.
    EnsureBuildingFuzzWorld();
    for (int race = 0; race < IBuildingInfoTable::kRaces; ++race) {
        SBuildingInfos& farm = FuzzBuildingTable().m_aInfos[race][CDarkTribe::kFarmType];
        farm.m_uRoleKind = CDarkMushroomFarmRole::kKind;
        farm.m_iWorkingRadius = 4;
        farm.m_aJobAnims[0] = {21, CDarkMushroomFarmRole::kFillAnim, 2, 0, 0, 0, 0};
        FuzzBuildingTable().m_aInfos[race][CDarkTribe::kTempleType].m_uRoleKind = CDarkTempleRole::kKind;
        FuzzBuildingTable().m_aInfos[race][CDarkTribe::kFortressType].m_uRoleKind = CDarkTempleRole::kKind;
    }
}

// Loaded dark roles hold what their rules allow; aborts otherwise.
inline void CheckDarkRoleInvariants()
{
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id) {
        const CBuilding* b = CBuildingMgr::GetBuilding(id);
        if (!b)
            continue;
        // The cast picks the role by its real class. Both cursors may equal the last area index
        // and the stage may equal the capacity: a capacity of 6 allows stages 0 to 6.
        if (const auto* f = dynamic_cast<const CDarkMushroomFarmRole*>(b->Role())) {
            const int last = f->LastAreaIndex();
            if (f->m_iHarvestCursor < 0 || f->m_iHarvestCursor > last || f->m_iPlantCursor < 0 ||
                f->m_iPlantCursor > last || f->m_iStage < 0 || f->m_iStage > f->m_iCapacity || f->m_iServants < 0)
                std::abort();
        }
        if (const auto* t = dynamic_cast<const CDarkTempleRole*>(b->Role())) {
            for (const int32_t o : t->m_aOrders)
                if (o < 0 || o > CDarkTempleRole::kEndless)
                    std::abort();
            if (t->m_iNextKind < 0 || t->m_iNextKind >= CDarkTempleRole::kOrderKinds)
                std::abort();
            // Only the range of a waiting id is tested, not whether an entity has it; 0 is
            // refused.
            for (const uint32_t w : t->m_vWaitingGardeners)
                if (w < 1 || w > static_cast<uint32_t>(CMapObjectMgr::kLastId))
                    std::abort();
        }
    }
}
