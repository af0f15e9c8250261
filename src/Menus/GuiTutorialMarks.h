#pragma once
// The tutorial's marks on the GUI (the message shown, the marked build
// button, the control under the red arrow) and the tutorial's set of
// disabled controls (logic/TutorialControlSet.h), saved together as chunk
// 138 of a saved game.
#include <cstdint>
#include <string>

#include "baselib/IJ6Chunk.h"
#include "logic/TutorialControlSet.h"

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
