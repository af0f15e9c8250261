#pragma once
// The world renderer as the shell sees it. The gfx subsystem implements it
// and installs its factory (SubsystemFactories); the shell creates it in its
// first start-up stage and skips every call while g_pGfxEngine is null.
#include <cstdint>

#include "platform/Geometry2d.h"

class IGfxEffects;
struct SGfxObject;

class IGfxEngine {
public:
    // The interface version this shell is written against.
    static constexpr int kInterfaceVersion = 225;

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
    // The screen position of map element (x, y): 0 outside the map, 1 on the
    // map but off the view, 3 visible.
    virtual int GetScreenOffsetsByMapIndices(int x, int y, int& sx, int& sy) = 0;
    // The map element closest to a screen point; negative when off the map.
    virtual int GetClosestMapPoint(int sx, int sy, int& x, int& y) = 0;
    // Screen pixels per unzoomed pixel.
    virtual float GetCurrentZoomFactor() = 0;
    // Draws the selection box (in unzoomed pixels) from now on and records
    // it in GfxEngineSetup; null removes it.
    virtual void DrawRectangle(const rect<int>* box, uint32_t colour) = 0;

    // The fog of war: the fade step 0 to 15 between the old and new fog
    // values, the row up to which the new values are written, and the rows
    // whose values changed in the last pass ((0, -1) for none).
    virtual void SetFoggingFadingStep(int step) {}
    virtual void SetFoggingUpdateMode(int row) {}
    virtual void SetFoggingRange(int first, int last) {}

    // The game logic's requests. An engine that does not draw the landscape
    // answers them with the defaults. (Ground changes and whether a ground
    // type may be set reach the renderer through WorldServices.)
    virtual void SetDarkLand(int x, int y, bool dark) {}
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
};

extern IGfxEngine* g_pGfxEngine;

// Requests shared between the shell and the renderer. The main loop raises
// the full landscape redraw before every frame.
struct SGfxEngineSetup {
    uint8_t m_bRedrawLandscape = 0;
    // The selection box the engine draws, in unzoomed pixels.
    uint8_t m_bRectangleDrawn = 0;
    rect<int> m_sRectangle;
};

extern SGfxEngineSetup GfxEngineSetup;
