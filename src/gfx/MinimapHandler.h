#pragma once
// The minimap's colour scheme: which object kinds show in which group, the
// groups the filter keys switch on, the fixed colours of "MINIMAP_COLORS"
// (R, G and B, four colours: own, ally, enemy and every other group) and the
// relation and own colour of each player. It fills g_sMiniMapTables, which
// the world and the entities read to colour an element. Main thread.
#include <cstdint>

#include "baselib/ConfigStaticIntArray.h"

class CMinimapHandler {
public:
    static constexpr int kKinds = 11;
    static constexpr int kKindSlots = 132;
    static constexpr int kNoGroup = 5;

    // Called when a game starts: everything hidden until the first filter key.
    static void Init();
    // Bit 1 buildings, 2 military units and vehicles, 4 Homlings, 8 territory.
    static void FilterKeyPressed(int keys);
    // The relation colours of the players as the local player sees them.
    static void UpdateAlliances();

    static const int32_t m_iObjectType[kKinds];
    static int32_t m_iObjectBitMask[kKindSlots];
    static TStaticConfigIntArray<4u> s_cRed;
    static TStaticConfigIntArray<4u> s_cGreen;
    static TStaticConfigIntArray<4u> s_cBlue;
};

// The program's entries: the in-game state's minimap start and filter keys,
// the game run's alliance colours and the object pass's preload.
void InstallMinimapHandlerHooks();
