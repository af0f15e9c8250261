#pragma once
// The minimap: the whole map drawn into the 256 x 256 texture "minimap" as
// a slanted image 160 samples high (sample (s, t) is pixel (s - t / 2 + 80,
// t)), coloured by ground, slope, dark land and fog, with the object and
// border colours of the colour callback on top. A partial refresh draws one
// layer of an 8 x 8 phase cycle; an object colour stays in its sample until
// every element of the sample was visited again (the stamps). Main thread.
#include <cstdint>

namespace MiniMap {
constexpr int kSamples = 160;
constexpr int kStampSide = 162;
constexpr int kPhases = 8;
} // namespace MiniMap

// One layer (false) or everything (true); 0 without a layer.
int DrawMiniMap(bool full);
void GetNextLayer();
void CalcMaxTimeStamps();
void SetMiniMapGradient();
void SetMiniMapAreaSize();
// The frame of the visible area, at the minimap's screen place.
void MarkCurrentArea();
// Centres the view under minimap pixel (x, y); nothing while the view is locked.
int GoToMinimapPosition(int x, int y);
// The minimap pixel of the view centre.
void GetMinimapAreaPos(int& x, int& y);

extern uint8_t s_uObjectLayerTimeStamps[MiniMap::kStampSide * MiniMap::kStampSide];
extern uint8_t s_uObjectLayerTimeStampsMax[MiniMap::kStampSide * MiniMap::kStampSide];
extern int32_t s_iCurrentLayerX;
extern int32_t s_iCurrentLayerY;
extern int32_t s_iMiniMapAreaWidth;
extern int32_t s_iMiniMapAreaHeight;
// One (red, green, blue) per ground type.
extern uint8_t g_cLandscapeColorProperties[256][3];
// The border marks' colours by player colour index (those of GetPlayerColor).
extern const uint8_t sDefaultColors[8][3];
