#pragma once
// The world renderer as the shell sees it. The gfx subsystem implements it
// and installs its factory (SubsystemFactories); the shell creates it in its
// first start-up stage and skips every call while g_pGfxEngine is null.
// Operations beyond the shell's own answer neutral values here, so test
// doubles implement only what they look at.
#include <cstdint>

#include "platform/Geometry2d.h"

class IGfxEffects;
struct SGfxObject;
struct SGfxObjectInfo;
struct SMiniMapColor;
struct T_GFX_MAP_ELEMENT;

class IGfxEngine {
public:
    // The interface version this shell is written against.
    static constexpr int kInterfaceVersion = 225;
    static constexpr int kOutputWidth = 480;
    static constexpr int kOutputHeight = 320;

    using ObjectInfoCallback = SGfxObjectInfo* (*)(unsigned int id, int);
    using MiniMapColorCallback = const SMiniMapColor* (*)(unsigned int index);
    using SelectIconRow = void (*)(int row);
    using IconAt = int (*)(int column);

    virtual ~IGfxEngine() = default;

    // Non-zero on success.
    virtual int InitEngine() = 0;
    virtual int RebuildRenderEnvironment() = 0;
    // 16.16 fixed point; 0x100000 is 16.0.
    virtual void SetTriangleSize(int size) = 0;
    virtual void SetScrollOffsets(int x, int y) = 0;
    virtual void EnableMiniMap(bool enable, int x, int y) = 0;
    virtual void RenderFrame(bool a, bool b) = 0;
    virtual void ShowFrame() = 0;

    // The counter the renderer animates by (the game's virtual tick); null
    // when no game runs.
    virtual void SetTickCounterAdress(const uint32_t* tick) = 0;
    // -1 hides the destination marker.
    virtual void SetDestinationMarkerPosition(int position) = 0;
    virtual int GetOutputWidth() = 0;
    virtual int GetOutputHeight() = 0;
    // The screen position of map element (x, y): 0 outside the map (the
    // outputs untouched), 1 on the map but off the view, 3 visible.
    virtual int GetScreenOffsetsByMapIndices(int x, int y, int& sx, int& sy) = 0;
    // The map element closest to a screen point; negative when off the map.
    virtual int GetClosestMapPoint(int sx, int sy, int& x, int& y) = 0;
    // Screen pixels per unzoomed pixel.
    virtual float GetCurrentZoomFactor() = 0;
    // Draws the selection box (in unzoomed pixels) from now on and records
    // it in GfxEngineSetup; null removes it.
    virtual void DrawRectangle(const rect<int>* box, uint32_t colour) = 0;

    // Binding a game's world: the landscape layer of side x side elements
    // (0 and nothing bound when the side is outside 1 to 1024), the
    // map-object and pile id layers with the draw-record callback, the
    // minimap colours and the icon layer's row reads. ClearObjectLayerAccess
    // forgets every layer when the game ends.
    virtual int SetGfxLayerAccess(int side, T_GFX_MAP_ELEMENT* cells) { return 0; }
    virtual void SetObjectLayerAccess(ObjectInfoCallback info, uint16_t* objects, uint16_t* piles) {}
    virtual void ClearObjectLayerAccess() {}
    virtual void SetMiniMapColorCallback(MiniMapColorCallback colour) {}
    virtual void SetIconCallbacks(SelectIconRow selectRow, IconAt iconAt) {}

    // The fog of war: the fade step 0 to 15 between the old and new fog
    // values, the row up to which the new values are written, and the rows
    // whose values changed in the last pass ((0, -1) for none).
    virtual void SetFoggingFadingStep(int step) {}
    virtual void SetFoggingUpdateMode(int row) {}
    virtual void SetFoggingRange(int first, int last) {}

    // Changes of the world: the element's shade, its row's height maximum
    // and the rows to redraw follow a height or ground change.
    virtual void UpdateWorldPosition(int index) {}
    virtual void UpdateWorldPosition(int x, int y) {}
    virtual void SetDarkLand(int x, int y, bool dark) {}
    // Non-zero when the element may take the ground type; 0 without a layer.
    virtual int CanChangeGround(int x, int y, int ground) { return 0; }

    virtual void EnableIconLayer(bool enable) {}
    // A copy of the placement cursor object; null hides it.
    virtual void SetGfxObject(const SGfxObject* object) {}
    // The effect pool the object pass asks for each row's effects; null removes it.
    virtual void SetEffectSystemInterfacePtr(IGfxEffects* effects) {}
    // The unzoomed world-screen offsets of an element.
    virtual void ConvertMapPositionToWorldScreenOffsets(int x, int y, float& sx, float& sy)
    {
        sx = sy = 0.0f;
    }
    // The screen pixel at which a moving entity is drawn; 1.
    virtual int GetMovingEntityScreenOffsets(int id, int& sx, int& sy) { return 1; }
    // The colour of player colour index 0 to 7; 0 (colour untouched) otherwise.
    virtual int GetPlayerColor(int index, SMiniMapColor& colour) { return 0; }

    // The landscape objects the gfx manager hands over at start: wave 1 to
    // 18 and the border stone are landscape objects numbered from object on,
    // with their frame counts; then each frame of each in turn.
    virtual void SetIndexWave(int wave, int object, int frames) {}
    virtual void SetIndexBorderstone(int object, int frames) {}
    virtual int PutLandscapeObject(int object, const SGfxObjectInfo* info) { return 1; }
};

extern IGfxEngine* g_pGfxEngine;

// The engine's state shared between the shell and the renderer's passes.
// The four requests (full redraw, scrolled, delta redraw, minimap refresh)
// are consumed by the next frame; the main loop raises the full landscape
// redraw before every frame.
struct SGfxEngineSetup {
    int32_t m_iTriangleSize = 0x100000;      // 16.16 pixels
    int32_t m_iHalfTriangleSize = 0x80000;   // also the row height
    int32_t m_iMapSide = 256;
    T_GFX_MAP_ELEMENT* m_pCells = nullptr;
    int32_t m_iScrollColumn = 0;
    int32_t m_iScrollRow = 0;
    int32_t m_iFineScrollX = 0;
    int32_t m_iFineScrollY = 0;
    uint16_t* m_pMapObjects = nullptr;
    uint16_t* m_pPiles = nullptr;
    int32_t m_iDestinationMarker = -1;       // element index, -1 none
    uint32_t m_uDestinationMarkerTime = 0;   // milliseconds when set
    // The selection box the engine draws, in unzoomed pixels.
    uint8_t m_bRectangleDrawn = 0;
    rect<int> m_sRectangle;
    float m_fZoomFactor = 1.0f;
    uint32_t m_uRectangleBorderColour = 0;
    uint32_t m_uRectangleFillColour = 0;
    uint8_t m_bRedrawLandscape = 1;          // the full redraw request
    uint8_t m_bDeltaRedraw = 0;
    uint8_t m_bMiniMapOn = 0;
    uint8_t m_bScrolled = 0;
    int32_t m_iMiniMapX = 6;
    int32_t m_iMiniMapY = 6;
    uint8_t m_bMiniMapRefresh = 0;
    uint8_t m_bMiniMapAreaMark = 0;
    uint8_t m_bIconLayerOn = 0;
    int32_t m_iFirstDirtyRow = -1;
    int32_t m_iLastDirtyRow = -1;
};

extern SGfxEngineSetup GfxEngineSetup;
