#pragma once
// Writers of the button tags: DefineButton (7), DefineButton2 (34) and
// DefineButtonSound (17).
#include <cstdint>
#include <vector>

#include "SwfBitWriter.h"
#include "SwfMovieWriter.h"

namespace SwfButton {

enum StateFlag : uint8_t {
    Up = 0x01,
    Over = 0x02,
    Down = 0x04,
    HitTest = 0x08,
};

struct Record {
    uint8_t states = Up;  // StateFlag bits
    int characterId = 0;
    int depth = 1;
    SwfMatrix matrix;
    SwfCxform cxform;        // DefineButton2 only
    int blendMode = -1;      // DefineButton2: >= 0 writes the blend byte
    SwfBytes filterList;     // DefineButton2: a FILTERLIST (SwfFilters) when not empty
};

struct CondAction {
    uint16_t conditions = 0;
    SwfBytes actions;  // assembled code ending with the end action
};

SwfBytes DefineButton(int id, const std::vector<Record>& records, const SwfBytes& actions);
// Condition actions in order; the last gets the size 0.
SwfBytes DefineButton2(int id, const std::vector<Record>& records, const std::vector<CondAction>& actions,
                       bool trackAsMenu = false);
// Four sound ids (roll out, roll over, press, release); each non-zero id
// gets a plain sound info (no flags).
SwfBytes DefineButtonSound(int id, const int (&soundIds)[4]);

} // namespace SwfButton
