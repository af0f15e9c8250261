#pragma once
// The walking object every moving map object owns: the owner gives it a
// destination once (Init) and then, whenever it stands on an element and
// may step, asks Walk for the next step. The answer is one code: a
// direction 0 to 5 or 8 (no step) in the low four bits, plus 0x10 for an
// idle side step, 0x20 arrival, 0x40 a failed route and 0x80 a ship that
// waits. The walking object moves nothing itself: the owner tests the
// direction with IsNotBlocked and IsNotOccupied and moves.
//
// Positions are packed (Y16X16); the element tests take element indices.
// Record (Store, read back by Create(IJ6Chunk&)), little-endian, 185 bytes:
// signature 0x376E99C8, version 2 (u16), walking type, walk flags, then
// state, last idle direction, destination, route goal, requested
// destination, idle target, destination index, stall counter, next step,
// current waypoint, fixed bits, ship hold counter, two reserved words,
// group look-ahead; then the kind (i32), the waypoint ring (first, cost,
// total, count, read index, 16 entries as i32, complete as u8) and the step
// cache (count, read index, 16 directions as u8); and the end signature
// 0x66ED0BD9. Neither signature is compared. Version 1 (78 bytes) ends
// after the group look-ahead: its walker loads with an empty ring and cache
// and plans afresh, so a game loaded from it does not go on as the saved
// one did. The group links are saved by the map objects (they name
// entities).
#include <cstdint>

class IJ6Chunk;

enum T_WALKING_TYPE : int {
    WALKING_TYPE_NORMAL = 0,
    WALKING_TYPE_WORKER = 1,
    WALKING_TYPE_CATAPULT = 3,
    WALKING_TYPE_SHIP = 4,
};

namespace WalkResult {
inline constexpr int kDirectionMask = 0x0F;
inline constexpr int kNoStep = 8;
inline constexpr int kIdle = 0x10;
inline constexpr int kArrived = 0x20;
inline constexpr int kFailed = 0x40;
inline constexpr int kWait = 0x80;
} // namespace WalkResult

namespace WalkFlag {
inline constexpr int kPlayer = 0x0F;
inline constexpr int kOwnLand = 0x10;
inline constexpr int kInfluence = 0x20;
inline constexpr int kNearest = 0x40;
inline constexpr int kShip = 0x100;
inline constexpr int kCatapult = 0x200;
inline constexpr int kBesideGoal = 0x1000;
inline constexpr int kStallArrives = 0x2000;
inline constexpr int kIdleUnderWay = 0x20000;
inline constexpr int kGroupMember = 0x40000;
// What Init keeps of the caller's word.
inline constexpr uint32_t kInitMask = 0xFFF43060u;
// The argument bit of IdleWalk: spread out even among free neighbours.
inline constexpr int kSpreadOut = 0x10000000;
} // namespace WalkFlag

class CDirCache;

class CWalking {
public:
    static constexpr uint32_t kSignature = 0x376E99C8u;
    static constexpr uint32_t kEndSignature = 0x66ED0BD9u;
    static constexpr uint16_t kRecordVersion = 2;
    static constexpr int kRecordBytes = 185;
    static constexpr uint16_t kRecordVersion1 = 1;
    static constexpr int kRecordBytes1 = 78;

    // A walking object of the kind in state 1 with every field zero; the
    // player goes into the fixed bits of the normal and worker kinds. Null
    // for 2 and for values outside 0 to 4.
    static CWalking* Create(T_WALKING_TYPE type, int player);
    // Rebuilds a stored walking object (version 1 or 2); raises
    // CJ6InvalidMapException on another version, a kind that no Store
    // writes, a ring or cache field out of its range, or a short record.
    static CWalking* Create(IJ6Chunk& chunk);

    virtual void Store(IJ6Chunk& chunk) = 0;
    // destination -1 stops (idle in place), any other negative value fails.
    virtual void Init(int destination, int flags) = 0;
    virtual int Walk(int position) = 0;
    // A side-step direction or 8.
    virtual int IdleWalk(int position, int flags) = 0;
    virtual bool IsNotBlocked(int index) = 0;
    virtual bool IsNotOccupied(int index) = 0;
    virtual int SectorId(int index) = 0;
    // The current waypoint while walking (states 6 and 9), else -1.
    virtual int GetNextWaypoint() = 0;
    // The reachable point nearest to `to` from `from`, or `to`.
    virtual int FindNearest(int from, int to, int unused) = 0;
    // Joins the group of the leader and stops.
    virtual void Init(CWalking* leader, int flags) = 0;
    virtual void InitIfLeader(int destination, int flags) = 0;
    virtual int DestinationXY() = 0;
    // Leaves the group; the new leader of the others, or null.
    virtual CWalking* DetachWalking() = 0;
    // Progress code a group leader reads of its members.
    virtual int State() = 0;
    virtual ~CWalking();
    virtual int GetWalkingType() = 0;
    virtual int TileId(int index) = 0;
    virtual int FindPathAStar64(int from, int to, CDirCache& cache) = 0;

protected:
    CWalking() = default;
    CWalking(const CWalking&) = delete;
    CWalking& operator=(const CWalking&) = delete;
};
