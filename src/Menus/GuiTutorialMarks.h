#pragma once
// The tutorial's marks on the GUI (the message shown, the marked build
// button, the control under the red arrow) and the tutorial's set of
// disabled controls, saved together as chunk 138 of a saved game.
#include <cstdint>
#include <string>

#include "baselib/IJ6Chunk.h"

// The tutorial's disabled controls: control id i is bit i % 32 of word i / 32.
struct STutorialControlSet {
    static constexpr int kWords = 6;
    uint32_t words[kWords] = {0, 0, 0, 0, 0, 0};
    bool Has(int id) const { return id >= 0 && id < kWords * 32 && (words[id / 32] >> (id % 32)) & 1u; }
    void Set(int id, bool on);
    bool operator==(const STutorialControlSet& o) const;
};

extern STutorialControlSet s_cTutorialGuiDisabledControls;
extern STutorialControlSet s_cTutorialGuiDisabledControlsPrev;

class CGuiTutorialMarks : public IJ6ChunkObject {
public:
    // A saved red-arrow path longer than any control path is damage.
    static constexpr unsigned int kMaxPathLength = 255;

    void Clear();
    // Raises CJ6InvalidMapException on a damaged chunk; the marks and the set
    // are then left cleared.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    int m_iSavedMessage = -1;
    int m_iSavedMarkedButton = -1;
    std::string m_sSavedRedArrowPath;
};
