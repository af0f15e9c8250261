#pragma once
// The textured landscape passes: every lattice triangle in view becomes one
// textured, vertex-coloured triangle of the atlas "land.pvr", written into
// the back end's batch of 21000 vertices and indices and drawn into the
// main landscape target. The full pass draws the whole view, or after a
// scroll moves the previous picture (through the scratch target) and draws
// only what the move uncovered; the delta pass redraws the triangles of the
// dirty rows that touch changed elements. Both return 1 and draw nothing
// without a back end or a layer. Main thread only.

int DrawTexturedLandscape(int cellX, int cellY);
int DrawTexturedLandscapeDelta(int cellX, int cellY);

// What the last pass submitted, for the checks and the benchmark.
struct SLandscapePassStats {
    int triangles = 0;
    int vertices = 0;
    int draws = 0;
    int bandsDrawn = 0;
    int firstBand = 0;   // rows of the first and last band drawn
    int lastBand = -1;
    bool reused = false; // the previous picture was moved
    bool full = false;   // the whole view was drawn
};
extern SLandscapePassStats g_sLandscapeStats;
