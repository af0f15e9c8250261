#pragma once
// The form in which the lockstep queue holds a logic command.
#include "baselib/Evn_Logic.h"

class CNet_Event : public CEvn_Logic {
public:
    CNet_Event(uint32_t type = 0, uint32_t wparam = 0, uint32_t lparam = 0, uint8_t player = 0,
               uint8_t* payload = nullptr, uint16_t payloadSize = 0)
        : CEvn_Logic(type, wparam, lparam, player, payload, payloadSize) {}
    CNet_Event(const CNet_Event& other) = default;
    // A queued copy of a command: its fields and payload pointer, with the
    // message number and flags cleared.
    explicit CNet_Event(const CEvn_Logic& command);
    ~CNet_Event() override;
    CNet_Event& operator=(const CNet_Event& other) = default;
    using CEvn_Logic::operator=;

    // The command with every field 0, returned when a row is drained.
    static CNet_Event Empty();
};
