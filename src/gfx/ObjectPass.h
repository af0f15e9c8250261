#pragma once
// The object pass: every object on the landscape drawn from sprite frames,
// row by row from the top of the view to below its bottom edge, so that
// objects further down cover those further up. Each occupied cell's draw
// record comes from the object-info callback, each row's effects from the
// effect pool; ships, queued building frames, top effects, the Homlings'
// markers, the icon layer and the selection rectangle follow the rows. The
// lists are bounded: what does not fit is dropped (or, for a building's
// queued frames, drawn at once). Main thread, inside the frame.
#include <cstdint>

struct SFrameInfo;
struct SGfxObjectInfo;

namespace ObjectPass {
constexpr int kEndEntries = 512;
constexpr int kEndFields = 7;
constexpr int kVehicleSlots = 256;
constexpr int kTopEffects = 512;
constexpr int kMarkers = 101;
constexpr int kMaxQueued = 510;  // a building queues while the list holds at most this many
} // namespace ObjectPass

struct SHomlingMarker {
    int32_t x;
    int32_t y;
    int32_t marker;
};

extern SHomlingMarker g_iHomlingSelections[ObjectPass::kMarkers];
extern SHomlingMarker g_iHomlingMagic[ObjectPass::kMarkers];
extern SHomlingMarker g_iHomlingFitness[ObjectPass::kMarkers];
extern int32_t g_iHomlingSelectionCounter;
extern int32_t g_iHomlingMagicCounter;
extern int32_t g_iHomlingFitnessCounter;

// The fill of the lists after the last pass, for the checks.
struct SObjectPassStats {
    int endEntries = 0;
    int topEffects = 0;
    int vehicles = 0;
    int callbacks = 0;
};
extern SObjectPassStats g_sObjectPassStats;

int RenderObjectLayer();
// Loads the sprites of everything around the view; 0 without the callback
// or the id layers.
int PreloadObjectLayer();
int IsInsideView(int x, int y, const SFrameInfo& frame);
int BlitWave(int light, int x, int y, int wave, int frame);
int BlitBuilding(int light, int x, int y, SGfxObjectInfo* info, int* list, int& count);
