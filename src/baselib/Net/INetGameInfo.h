#pragma once
// What the lockstep queue reads of the game set-up and the player table.
// The application shell implements it over its player manager and game type
// and hands it to the network engine; the queue reads it live, so a player
// who drops out is seen at once. Slots are 1 to 8; the queue asks for no
// other slot.
#include <cstdint>

class INetGameInfo {
public:
    // Control types of slots the computer plays.
    static constexpr uint32_t kControlComputer = 2;
    static constexpr uint32_t kControlComputerAlt = 3;
    static bool IsComputerControl(uint32_t controlType)
    {
        return controlType == kControlComputer || controlType == kControlComputerAlt;
    }

    virtual uint32_t GetControlType(int slot) const = 0;
    // 1 while the slot takes part in the game, 0 once it has dropped out.
    virtual uint8_t GetInGameFlag(int slot) const = 0;
    // Slot of the person using the device.
    virtual int GetLocalPlayer() const = 0;
    // 0 for a new game, the saved virtual tick for a loaded one.
    virtual uint32_t GetStartingTick() const = 0;

protected:
    ~INetGameInfo() = default;
};
