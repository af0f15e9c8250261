#pragma once
// The computer players' world in a headless game: a generated data folder
// and an 80 x 80 grass map split by a channel (columns 38 to 41) into a
// west and an east land mass, five players (1 Roman, 2 Viking, 3 Maya,
// 4 Roman, 5 Viking; each its own team) holding discs of land at their
// start positions. Buildings and units are set down directly; commands go
// through a real lockstep queue that records them. Tests of their own
// maps (AITest) start games of them with the computer players they name;
// a recording sector-AI kind, derived from the base, stands in for the
// kinds the game does not have yet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../baselib/Net/LockstepDriver.h"
#include "ai/AISectorAI.h"
#include "buildinginfo/PlainBuildingRole.h"
#include "headlessgame/HeadlessGame.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapwriter/MissionMapWriter.h"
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

// A sector AI with reservoirs for the warrior types 2 to 7 that records the
// events it is handed.
class CRecordingSectorAI final : public CAISectorAI {
public:
    CRecordingSectorAI(CAIPlayerAI* playerAI, int packedPosition, int home);

    int Execute() override
    {
        ++m_iRuns;
        ProcessEvents();
        return 0;
    }
    void PostAIEvent(int type, int player, int a, int b) override { EventQueue().Append(type, player, a, b); }
    void DbgPrint() override {}
    int IsNormalPlayerSector() override { return 1; }
    int ProcessEvent(const CAIEvent& event) override
    {
        m_vEvents.push_back(event.m_iType);
        return 0;
    }

    // Installs both kinds (normal and Zovi Vurud) into AIKinds() while alive.
    struct SInstalled {
        SInstalled();
        ~SInstalled();
        SAIKinds m_sSaved;
    };

    std::vector<int> m_vEvents;
    int m_iRuns = 0;
};

// Towers, castles and the dark temple stand with a plain role where the
// game has none of its own for their kinds (those of the loaded building
// data), for as long as this lives.
class CMilitaryStandInRole final : public CPlainBuildingRole {
public:
    static IBuildingRole* Create(int, int, bool) { return new CMilitaryStandInRole(); }
    uint32_t ClassID() const override { return s_uClassID; }
    static inline uint32_t s_uClassID = 0xFFFFFFFFu;

    struct SInstalled {
        SInstalled();
        ~SInstalled();
        std::vector<std::pair<int, CBuildingMgr::SRoleKind>> m_vSaved;
    };
};

// Games of maps a test writes (the same data folder as the world above),
// with the players it names as computer players.
class AITest : public AIWorldTest {
protected:
    void SetUp() override {}

    // Players at the given races on the sample world (64 x 64 unless the
    // map says otherwise); the numbers listed are computer players.
    static mapwriter::SMissionMap Map(const std::vector<int>& races, uint32_t side = 64);
    void Start(const mapwriter::SMissionMap& map, const std::vector<int>& computers);
    std::string WriteMap(const mapwriter::SMissionMap& map, const char* name);
    void Ticks(int n);
};
