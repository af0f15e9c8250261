#pragma once
// The computer players' world in a headless game: a generated data folder
// and an 80 x 80 grass map split by a channel (columns 38 to 41) into a
// west and an east land mass, five players (1 Roman, 2 Viking, 3 Maya,
// 4 Roman, 5 Viking; each its own team) holding discs of land at their
// start positions. Buildings and units are set down directly; commands go
// through a real lockstep queue that records them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../baselib/Net/LockstepDriver.h"
#include "headlessgame/HeadlessGame.h"
#include "support/TempDir.h"

namespace aitest {

constexpr int kSide = 80;
constexpr int kChannelFrom = 38, kChannelTo = 42;
constexpr int kLandRadius = 8;
struct SStart {
    int race, x, y;
};
// Players 1 to 5.
inline constexpr SStart kStarts[5] = {{0, 14, 14}, {1, 60, 14}, {2, 14, 60}, {0, 60, 60}, {1, 26, 38}};

} // namespace aitest

// The real lockstep queue, recording what it delivers.
class CAICommandLog final : public CLockstepDriver {
public:
    using CLockstepDriver::CLockstepDriver;
};

class AIWorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static int StartX(int player) { return aitest::kStarts[player - 1].x; }
    static int StartY(int player) { return aitest::kStarts[player - 1].y; }
    // The land sector of an element.
    static int Sector(int x, int y);
    // A finished building or a unit set down directly; 0 when refused.
    static int Building(int x, int y, int type, int player);
    static int Unit(int x, int y, int type, int player);

    // What the lockstep queue delivered of the commands sent so far.
    std::vector<SDelivered> Delivered();

    std::unique_ptr<CHeadlessGame> m_pGame;
    std::unique_ptr<CAICommandLog> m_pDriver;
    static inline TempDir* s_pDir = nullptr;
    static inline std::string s_sMap;
};
