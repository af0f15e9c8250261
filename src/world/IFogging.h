#pragma once
// The fog of war as its readers see it: which map elements the local player
// sees now. The world's fog implements it and sets g_pFogging while it
// exists.
class IFogging {
public:
    virtual ~IFogging() = default;
    // False off the map.
    virtual bool IsPositionVisible(int x, int y) const = 0;
};

// The fog of the running game, or null.
extern IFogging* g_pFogging;
