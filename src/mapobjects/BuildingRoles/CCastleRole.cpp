/*
 * Draws the castle as a military building with two pictures. FillGfxInfo asks the graphics manager
 * for both images, lets the military base class add its part and then stores the castle image as
 * the record's second frame. The rest registers the class, so that roles can be created fresh or
 * from a saved chunk.
 */
#include "mapobjects/BuildingRoles/CCastleRole.h"

#include "baselib/ClassRegistry.h"
#include "main/IGfxManager.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/building/CBuilding.h"

uint32_t CCastleRole::m_iCastleClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CCastleRole", &CCastleRole::New, &CCastleRole::m_iCastleClassID);

constexpr int kCastleImageVariant = 1;
constexpr int kTowerVariant = 9;

} // namespace

CPersistence* CCastleRole::New(IJ6Chunk& c)
{
    return new CCastleRole(c);
}

IBuildingRole* CCastleRole::Create(int, int, bool)
{
    return new CCastleRole();
}

void CCastleRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    SGfxObjectInfo castle;
    if (g_pGfxManager) {
        // Static because its content is the same at each call; the tower's effects are rebuilt
        // from the current animation frames.
        static SBuildingFX s_sCastleFx;
        s_sCastleFx.m_aSlots[0].m_iJob = kCastleEffect;
        g_pGfxManager->GetBuildingGfxInfo(castle, b->Race(), b->m_uBuildingType, kCastleImageVariant, &s_sCastleFx);
        SBuildingFX fx;
        for (int i = 0; i < SBuildingFX::kSlots; ++i)
            fx.m_aSlots[i] = {m_aAnimFrames[i].m_iAnimation, m_aAnimFrames[i].m_iFrame};
        g_pGfxManager->GetBuildingGfxInfo(info, b->Race(), b->m_uBuildingType, kTowerVariant, &fx);
    }
    FillMilitaryGfx(b, info);
    // Both images: the kept one goes into the record's second picture.
    info.m_sSecondFrame = castle.m_sMainFrame;
}
