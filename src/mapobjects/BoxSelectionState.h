#pragma once
// The box selection under way in the input processor, as the drawn entities
// read it: the input processor owns it and installs it in the map-object
// services while a box is being drawn.
#include <cstdint>
#include <vector>

struct SBoxSelectionState {
    int32_t m_iPlayer = 0;          // the selecting player
    int32_t m_iLeft = 0;            // the box in screen pixels, bounds inclusive
    int32_t m_iTop = 0;
    int32_t m_iRight = 0;
    int32_t m_iBottom = 0;
    int32_t m_iMode = 0;            // 0, 1 or 2
    int32_t m_iReferenceClass = 0;  // the selection class taken entities must match
    uint8_t m_bActive = 0;          // the first box-selection byte
    uint8_t m_bFixedReference = 0;  // the second: the reference class stays put
    std::vector<uint16_t>* m_pSelection = nullptr;  // the ids taken (m_vSelection)
};
