#pragma once
// A renderer that draws nothing: for programs without a screen (tests,
// benchmarks) that need an engine to be there. The view is the shell's
// output size and shows no map; a stand-in overrides what it looks at.
#include "main/IGfxEngine.h"

class CNullGfxEngine : public IGfxEngine {
public:
    int InitEngine() override { return 1; }
    int RebuildRenderEnvironment() override { return 1; }
    void SetTriangleSize(int) override {}
    void SetScrollOffsets(int, int) override {}
    int EnableMiniMap(bool, int, int) override { return 1; }
    int RenderFrame(bool, bool) override { return 0; }
    int ShowFrame() override { return 1; }
    void SetTickCounterAdress(const uint32_t*) override {}
    void SetDestinationMarkerPosition(int) override {}
    int GetOutputWidth() override { return kOutputWidth; }
    int GetOutputHeight() override { return kOutputHeight; }
    int GetScreenOffsetsByMapIndices(int, int, int&, int&) override { return 0; }
    int GetClosestMapPoint(int, int, int&, int&) override { return -1; }
    float GetCurrentZoomFactor() override { return 1.0f; }
    void DrawRectangle(const rect<int>*, uint32_t) override {}
};
