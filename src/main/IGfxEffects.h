#pragma once
// The callbacks through which the world renderer's object pass asks the
// effect pool for the effects of each visible map row, top to bottom.
struct SGfxObjectInfo;

class IGfxEffects {
public:
    // The five viewport map coordinates (the first and the fifth bound the
    // visible columns); also sets the draw tick.
    virtual void SetEffectsViewport(int a, int b, int c, int d, int e) = 0;
    // The first effect of the row's draw list, null when none.
    virtual SGfxObjectInfo* FirstEffect(int row) = 0;
    virtual SGfxObjectInfo* NextEffect() = 0;

protected:
    ~IGfxEffects() = default;
};
