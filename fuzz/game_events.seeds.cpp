// Seeds for game_events: records of ten bytes (operation, choice, wparam,
// lparam): leaving the loading screen, frames at several speeds, zooms to 0
// and below, touches, commands, saves and the end of the game.
#include <cstdint>
#include <vector>

#include "support/SeedWriter.h"

namespace {

// Writes scripts for the target's record loop, one ten-byte record per step. Most scripts start
// from Running, which leaves the loading screen and plays some frames, and then add their own
// steps. The operation values are the remainders modulo 5 that the target switches on; 1 would be
// an event as well.
enum EOp { EVENT = 0, SPEED = 2, PAUSE = 3, FRAME = 4 };

// Indices into the fuzz target's event table.
enum EKind {
    // Positions in the target's kTypes, copied by hand: both lists must change together.
    TOUCH_BEGAN = 0, TOUCH_MOVED = 1, TOUCH_ENDED = 2, ZOOM = 3, LOCK = 5, LOADING_LEFT = 8, END_REQUESTED = 9,
    SAVE = 11, DECIDED = 13, PLAYER_OUT = 14, GUI_TAP = 21, COMMAND = 22,
};

// Emits operation, choice, then w and l with the low byte first, ten bytes in all. A different
// length would shift every later record.
void Record(std::vector<uint8_t>& b, int op, int choice, uint32_t w = 0, uint32_t l = 0)
{
    b.push_back(static_cast<uint8_t>(op));
    b.push_back(static_cast<uint8_t>(choice));
    for (uint32_t v : {w, l})
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

std::vector<uint8_t> Running()
{
    std::vector<uint8_t> b;
    Record(b, EVENT, LOADING_LEFT);
    // A choice of 3 advances the clock by 3 * 8 = 24 before each frame.
    for (int i = 0; i < 10; ++i)
        Record(b, FRAME, 3);
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    std::vector<uint8_t> b = Running();
    w.Add("running", b);

    b = Running();
    for (int speed : {60, 255, 0, 10, 1})
        for (int i = 0; i < 3; ++i) {
            Record(b, SPEED, speed);
            Record(b, FRAME, 2);
        }
    w.Add("speeds", b);

    b = Running();
    // The first three are 0, -1 and the lowest int once read as signed, so they reach the target's
    // zoom check; the last two are positive.
    for (uint32_t size : {0u, 0xFFFFFFFFu, 0x80000000u, 0xC0000u, 0x7FFFFFFFu})
        Record(b, EVENT, ZOOM, 0, size);
    Record(b, EVENT, LOCK, 40, 36);
    Record(b, FRAME, 20);
    w.Add("zooms", b);

    b = Running();
    // Two touches overlap: 1 begins before 0 ends, and 0 ends first. The low half of lparam is one
    // coordinate and the high half the other.
    Record(b, EVENT, TOUCH_BEGAN, 0, 100 | 100u << 16);
    Record(b, EVENT, TOUCH_BEGAN, 1, 200 | 200u << 16);
    Record(b, EVENT, TOUCH_MOVED, 1, 220 | 210u << 16);
    Record(b, EVENT, TOUCH_ENDED, 0, 100 | 100u << 16);
    Record(b, EVENT, TOUCH_ENDED, 1, 220 | 210u << 16);
    Record(b, EVENT, TOUCH_BEGAN, 9, 0);
    Record(b, EVENT, TOUCH_MOVED, 9, 50 | 50u << 16);
    Record(b, EVENT, TOUCH_ENDED, 9, 50 | 50u << 16);
    Record(b, FRAME, 10);
    w.Add("touches", b);

    b = Running();
    for (int i = 0; i < 30; ++i) {
        Record(b, EVENT, COMMAND, static_cast<uint32_t>(i), 0);
        Record(b, EVENT, GUI_TAP, 0, static_cast<uint32_t>(i));
    }
    // An odd choice pauses and an even one resumes, so the first frame runs paused with the
    // commands already sent.
    Record(b, PAUSE, 1);
    Record(b, FRAME, 10);
    Record(b, PAUSE, 0);
    Record(b, FRAME, 10);
    w.Add("commands", b);

    b = Running();
    Record(b, EVENT, SAVE, 1);
    Record(b, EVENT, PLAYER_OUT, 2);
    Record(b, EVENT, PLAYER_OUT, 0xFFFFFFFFu);
    Record(b, EVENT, DECIDED, 1);
    // The longest step a record can ask for, 255 * 8 = 2040.
    Record(b, FRAME, 255);
    Record(b, EVENT, END_REQUESTED);
    // One more frame runs after the end was requested.
    Record(b, FRAME, 10);
    w.Add("ending", b);
    return w.Finish();
}
