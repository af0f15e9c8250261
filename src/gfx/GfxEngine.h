#pragma once
// The gfx engine: the one door through which the game talks to the world
// renderer. It keeps the shared state (GfxEngineSetup), binds the world's
// layers and the game's callbacks, sets zoom and scroll, converts between
// map cells and screen pixels both ways, turns height, ground, dark-land and
// fog changes into shades, crossing bits and dirty rows, keeps the overlays
// and takes the wave tiles at start. All arithmetic is 16.16 fixed point
// with one single-precision multiply for a height lift. Main thread only.
#include <cstdint>

#include "main/IGfxEngine.h"
#include "mapobjects/GfxObjectInfo.h"

class CGfxEngine final : public IGfxEngine {
public:
    static constexpr int kInterfaceVersion = 225;
    static constexpr int kMinTriangleSize = 0x20000;    // 2 pixels
    static constexpr int kMaxTriangleSize = 0xBE0000;   // 190 pixels
    static constexpr uint32_t kMarkerMilliseconds = 5000;

    CGfxEngine();
    ~CGfxEngine() override;
    CGfxEngine(const CGfxEngine&) = delete;
    CGfxEngine& operator=(const CGfxEngine&) = delete;

    // The software set-up: shade colours and pattern coordinates.
    int InitEngine() override;
    int RebuildRenderEnvironment() override { return m_bInitialised ? 1 : 0; }
    void EnableMiniMap(bool enable, int x, int y) override;
    // The landscape, object and minimap passes come with the frame.
    void RenderFrame(bool, bool) override {}
    void ShowFrame() override {}

    void SetTriangleSize(int size) override;
    void SetScrollOffsets(int px, int py) override;
    float GetCurrentZoomFactor() override;
    int GetOutputWidth() override { return kOutputWidth; }
    int GetOutputHeight() override { return kOutputHeight; }

    int SetGfxLayerAccess(int side, T_GFX_MAP_ELEMENT* cells) override;
    void SetObjectLayerAccess(ObjectInfoCallback info, uint16_t* objects, uint16_t* piles) override;
    void ClearObjectLayerAccess() override;
    void SetMiniMapColorCallback(MiniMapColorCallback colour) override;
    void SetIconCallbacks(SelectIconRow selectRow, IconAt iconAt) override;
    void EnableIconLayer(bool enable) override;
    void SetTickCounterAdress(const uint32_t* tick) override;
    void SetEffectSystemInterfacePtr(IGfxEffects* effects) override;

    int GetScreenOffsetsByMapIndices(int x, int y, int& sx, int& sy) override;
    void ConvertMapPositionToWorldScreenOffsets(int x, int y, float& wx, float& wy) override;
    int GetMovingEntityScreenOffsets(int id, int& sx, int& sy) override;
    int GetClosestMapPoint(int sx, int sy, int& x, int& y) override;

    void UpdateWorldPosition(int index) override;
    void UpdateWorldPosition(int x, int y) override;
    void SetDarkLand(int x, int y, bool dark) override;
    int CanChangeGround(int x, int y, int ground) override;
    void SetFoggingFadingStep(int step) override;
    void SetFoggingUpdateMode(int border) override;
    void SetFoggingRange(int first, int last) override;

    void SetDestinationMarkerPosition(int index) override;
    // Whether the marker shows now (it lasts kMarkerMilliseconds).
    bool IsDestinationMarkerShown() const;
    void DrawRectangle(const rect<int>* box, uint32_t colour) override;
    void SetGfxObject(const SGfxObject* cursor) override;
    int GetPlayerColor(int index, SMiniMapColor& colour) override;

    void SetIndexWave(int wave, int object, int frames) override;
    void SetIndexBorderstone(int object, int frames) override;
    int PutLandscapeObject(int object, const SGfxObjectInfo* info) override;

private:
    void WidenDirtyRows(int first, int last);

    int m_iLastTriangleSize = -1;
    int m_iWaveSlot = -1;        // -1 none, 0 to 17 a wave, kBorderstoneSlot
    int m_iFramesLeft = 0;
    bool m_bInitialised = false;
};

// Engine-wide values beside the record.
namespace GfxEngine {
constexpr int kWaves = 18;
constexpr int kWaveFrames = 20;
constexpr int kBorderstoneSlot = 1000;
constexpr int kZoomTable = 512;
constexpr int kNoRow = 2000;
} // namespace GfxEngine

extern float g_fVertexSize;
// Entry i is trunc(i * zoom factor).
extern int32_t g_iDestSizeTable[GfxEngine::kZoomTable];
extern int32_t s_iFogRangeStart;
extern int32_t s_iFogRangeEnd;
extern int32_t s_iOldFadingStep;
extern int32_t g_iFogFadeStep;
extern int32_t g_iFadeYBorder;
extern float s_fMapGradient;
extern float s_fMiniMapGradient;
extern float s_fStepOffsetX;
extern const uint32_t* g_pTickCounter;
extern IGfxEngine::ObjectInfoCallback g_pfGetGfxObjectInfo;
extern IGfxEngine::MiniMapColorCallback g_pfGetGfxMiniMapColor;
extern IGfxEngine::SelectIconRow g_pfSetNumberOfNextLine;
extern IGfxEngine::IconAt g_pfGetIconObjectByX;
extern IGfxEffects* s_pEffectSystem;
// The waves' frame counts (at most kWaveFrames are kept), landscape-object
// numbers and frames; the border stone's count and number.
extern uint8_t g_uWaveFrames[GfxEngine::kWaves];
extern int32_t g_iWaveIndices[GfxEngine::kWaves];
extern SGfxObjectInfo g_pWaveGfx[GfxEngine::kWaves][GfxEngine::kWaveFrames];
extern uint8_t g_uBorderstoneFrames;
extern int32_t g_iBorderstoneIndices;
extern SGfxObject g_sGfxObjectCursorBuilding;

// Z(v): v scaled by the zoom, from the table within -511 to 511 and
// trunc(v * zoom) beyond it.
int ZoomScale(int v);

// The screen pixel of cell (x, y), the floor of the 16.16 position; the
// height of cell 0 stands in for a cell off the map. 0, 0 without a layer.
void ConvertMapIndexToScreenPosition(int x, int y, int& sx, int& sy);
// The same with the lift cut to whole pixels, and the cell's vertical
// reach up and down (cells on the map only).
void ConvertMapIndexToScreenPosition(int x, int y, int& sx, int& sy, int& up, int& down);
// The cell index x + y * W under the screen pixel, or -1 with x, y the
// clamped first guess (or 0, 0 when the refinement left the map).
int SearchMapPoint(int sx, int sy, int& x, int& y);
// The refinement steps the last search took.
int LastSearchSteps();
// The height lift of a height byte, in 16.16 pixels.
int32_t HeightLift(int height);
