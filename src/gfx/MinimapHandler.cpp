/*
 * Fills the shared minimap tables that say which object kinds belong to which filter group, which
 * groups are shown, and which colours objects and owners get. Init sets everything up and leaves
 * all groups off; FilterKeyPressed then switches them, and UpdateAlliances recolours the owners
 * relative to the local player. The game reaches these functions through the hooks set by
 * InstallMinimapHandlerHooks.
 */
#include "gfx/MinimapHandler.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "gfx/ObjectPass.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/IGfxEngine.h"
#include "main/PlayerManager.h"
#include "world/Alliances.h"
#include "world/MiniMapTables.h"

// The kinds FilterKeyPressed walks; those that Init gives no group, such as 16 or 32, are passed
// over there.
const int32_t CMinimapHandler::m_iObjectType[kKinds] = {1, 22, 2, 4, 8, 10, 127, 16, 32, 64, 128};
int32_t CMinimapHandler::m_iObjectBitMask[kKindSlots];
TStaticConfigIntArray<4u> CMinimapHandler::s_cRed("MINIMAP_COLORS", "R", 255, 255, 255, 191);
TStaticConfigIntArray<4u> CMinimapHandler::s_cGreen("MINIMAP_COLORS", "G", 255, 255, 255, 191);
TStaticConfigIntArray<4u> CMinimapHandler::s_cBlue("MINIMAP_COLORS", "B", 255, 255, 255, 191);

namespace {

uint32_t Channel(int v)
{
    // A configured value outside a byte is clamped, not wrapped.
    return static_cast<uint32_t>(std::clamp(v, 0, 255));
}

SMiniMapColor Fixed(int i)
{
    return SMiniMapColor{{Channel(CMinimapHandler::s_cRed[static_cast<unsigned int>(i)]),
                          Channel(CMinimapHandler::s_cGreen[static_cast<unsigned int>(i)]),
                          Channel(CMinimapHandler::s_cBlue[static_cast<unsigned int>(i)])}};
}

void PreloadObjectLayerHook()
{
    PreloadObjectLayer();
}

void FilterKeysHook(uint32_t keys)
{
    CMinimapHandler::FilterKeyPressed(static_cast<int>(keys));
}

} // namespace

void CMinimapHandler::Init()
{
    SMiniMapTables& t = g_sMiniMapTables;
    std::memset(t.m_iGroupEnabled, 0, sizeof t.m_iGroupEnabled);
    std::memset(t.m_sObjectColor, 0xFF, sizeof t.m_sObjectColor);
    std::memset(m_iObjectBitMask, 0, sizeof m_iObjectBitMask);
    std::fill(std::begin(t.m_iObjectGroups), std::end(t.m_iObjectGroups), kNoGroup);
    struct SKind {
        int kind, group, bit;
    };
    // Kinds of one group must carry the same bit, since FilterKeyPressed writes the group once per
    // kind and the last write stands.
    static const SKind kKindsShown[] = {{8, 0, 1}, {10, 0, 1}, {22, 1, 2}, {2, 1, 2}, {4, 1, 2}, {1, 2, 4}, {127, 3, 8}};
    for (const SKind& k : kKindsShown) {
        t.m_iObjectGroups[k.kind] = k.group;
        m_iObjectBitMask[k.kind] = k.bit;
    }
    for (int i = 0; i < 4; ++i)
        t.m_sObjectColor[i] = Fixed(i);
    // Has to follow the loop above, as it copies object colours 0 to 2 into the ally table.
    UpdateAlliances();
    // Every player slot has its own colour, also beyond the players of this game.
    for (int p = 1; p <= 8; ++p) {
        // Slots beyond the player table fall back to their own number, so slot 8 would take colour
        // 7. Without an engine the colour stays black.
        const int index = p < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[p].m_iColor & 7 : p - 1;
        SMiniMapColor c{{0, 0, 0}};
        if (g_pGfxEngine)
            g_pGfxEngine->GetPlayerColor(index, c);
        t.m_sOwnerColor[p - 1] = c;
    }
}

// Keys 5 holds bits 1 and 4, so groups 0 and 2 go on while 1 and 3 go off.
void CMinimapHandler::FilterKeyPressed(int keys)
{
    SMiniMapTables& t = g_sMiniMapTables;
    for (int kind : m_iObjectType) {
        const int group = t.m_iObjectGroups[kind];
        if (group < 0 || group >= kNoGroup)
            continue;
        t.m_iGroupEnabled[group] = (keys & m_iObjectBitMask[kind]) != 0 ? 1 : 0;
    }
}

// Colour 0 marks the local player, 1 an ally and 2 anyone else. Bit p - 1 of the mask stands for
// player p, so mask 5 names players 1 and 3. Entries past the current player count keep their old
// values.
void CMinimapHandler::UpdateAlliances()
{
    SMiniMapTables& t = g_sMiniMapTables;
    const int local = CPlayerManager::m_iLocalPlayer;
    const uint32_t allies = CAlliances::AllyMaskOf(local);
    const int players = std::clamp(static_cast<int>(CPlayerManager::m_iNumberOfPlayer), 0, 8);
    for (int p = 1; p <= players; ++p) {
        int colour = 2;
        if (p == local)
            colour = 0;
        else if ((allies >> (p - 1) & 1u) != 0)
            colour = 1;
        t.m_sOwnerColorAlly[p - 1] = t.m_sObjectColor[colour];
    }
}

void InstallMinimapHandlerHooks()
{
    SGameStateHooks& s = GameStateHooks();
    s.MinimapInit = &CMinimapHandler::Init;
    s.MinimapFilterKeys = &FilterKeysHook;
    s.PreloadObjectLayer = &PreloadObjectLayerHook;
    GameRunHooks().UpdateAlliances = &CMinimapHandler::UpdateAlliances;
}
