#pragma once
// The tutorial's set of disabled GUI controls and the copy last passed on
// to the menus. The tutorial and its script change the set; the menus
// honour it and save it with their marks (chunk 138).
#include <cstdint>

// Control id i is bit i % 32 of word i / 32; ids outside 0..191 are ignored.
struct STutorialControlSet {
    static constexpr int kWords = 6;
    static constexpr int kControls = kWords * 32;
    uint32_t words[kWords] = {0, 0, 0, 0, 0, 0};
    bool Has(int id) const { return id >= 0 && id < kControls && (words[id / 32] >> (id % 32)) & 1u; }
    void Set(int id, bool on);
    void SetAll(bool on);
    bool Any() const;
    bool operator==(const STutorialControlSet& o) const;
};

extern STutorialControlSet s_cTutorialGuiDisabledControls;
extern STutorialControlSet s_cTutorialGuiDisabledControlsPrev;

// When the set differs from the copy the copy takes it and the menus must
// be told: true then, false when nothing changed since the last call.
bool TakeTutorialControlChange();
