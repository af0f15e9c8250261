// Chunk 171: a load gives the war-map lists and the walking groups of the
// saved game back, and refuses links that do not fit the loaded entities.
#include <memory>
#include <vector>

#include "Pathing/WalkingBase.h"
#include "WarMapTestSupport.h"
#include "baselib/QWException.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectLinks.h"
#include "support/SavedBytes.h"

namespace {

// A minimal moving entity that owns a real walking object. Its logic update is empty, so a walking
// changes only when a test changes it.
class CTestWalker : public IMovingEntity {
public:
    explicit CTestWalker(int id) : IMovingEntity(id) { SetWalking(CWalking::Create(WALKING_TYPE_NORMAL, 1)); }
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    // The cast is unchecked. It holds because the constructor and the tests give this entity only
    // walkings made by CWalking::Create for the normal type or from the record of one.
    CWalkingBase& Walker() const { return *static_cast<CWalkingBase*>(Walking()); }

    SGfxObjectInfo m_sGfx{};
};

class MapObjectLinksTest : public WarMapTest {
protected:
    static std::vector<uint8_t> Saved()
    {
        return SavedBytes([](IJ6Chunk& c) { g_cMapObjectLinks.Save(c); });
    }
    static void Load(const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned>(bytes.size()));
        g_cMapObjectLinks.Load(in);
    }
    // The war map as a load builds it: emptied, every entity added again
    // in id order.
    static void RelinkInIdOrder()
    {
        // The lists must be emptied first, or entities still linked would be linked a second time.
        // Only homlings are added again, as the tests on list order place no other kind.
        CWarMap::Init();
        for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (IEntity* e = CMapObjectMgr::GetEntity(id); e && e->m_uKind == ENTITY_KIND_HOMLING)
                CWarMap::AddEntity(*e);
    }
    static std::vector<int> ListOf(int x, int y, int list = CWarMap::kUnits)
    {
        // A square covers 16 x 16 tiles, so x 20 to 22 falls in column 1 and x 40 in column 2. The
        // walk follows the next ids from the head until 0; the limit of 100 ends it if damaged
        // links form a ring.
        std::vector<int> ids;
        for (int id = CWarMap::List(x >> 4, y >> 4, list).head; id && ids.size() < 100;
             id = CMapObjectMgr::GetEntity(id)->m_cWarMapNode.m_uNext)
            ids.push_back(id);
        return ids;
    }
    // Three units in the square of (20, 20), one in that of (40, 20); the
    // second unit left its square and came back, so the first square's
    // list is no longer in id order.
    void ThreeAndOne()
    {
        a = Place(ENTITY_KIND_HOMLING, 29, 2, 1, 20, 20)->m_uId;
        b = Place(ENTITY_KIND_HOMLING, 29, 2, 1, 21, 20)->m_uId;
        c = Place(ENTITY_KIND_HOMLING, 29, 2, 2, 22, 20)->m_uId;
        d = Place(ENTITY_KIND_HOMLING, 29, 2, 2, 40, 20)->m_uId;
        // An entity is linked at the head of its list. Placing a, b, c gives c, b, a; b leaves,
        // which gives c, a, and returns to the front, which gives b, c, a. Adding in id order
        // would give c, b, a again, so the two orders can be told apart.
        MoveTo(*CMapObjectMgr::GetEntity(b), 40, 21);
        MoveTo(*CMapObjectMgr::GetEntity(b), 21, 21);
    }
    int a = 0, b = 0, c = 0, d = 0;
};

TEST_F(MapObjectLinksTest, TheWarMapListsComeBackInTheirOrder)
{
    ThreeAndOne();
    const std::vector<int> first = {b, c, a};
    ASSERT_EQ(ListOf(20, 20), first);
    const std::vector<uint8_t> saved = Saved();
    RelinkInIdOrder();
    // Without this difference the test would pass even if Load did nothing.
    ASSERT_NE(ListOf(20, 20), first) << "the load's own order is another";
    Load(saved);
    EXPECT_EQ(ListOf(20, 20), first);
    EXPECT_EQ(ListOf(40, 20), std::vector<int>{d});
    // The ends of the list carry 0: a is the tail and b the head. ListOf follows only the next
    // ids, so the backward link needs its own check.
    EXPECT_EQ(CMapObjectMgr::GetEntity(a)->m_cWarMapNode.m_uNext, 0);
    EXPECT_EQ(CMapObjectMgr::GetEntity(b)->m_cWarMapNode.m_uPrev, 0);
    EXPECT_EQ(Saved(), saved);
    // The relinked list still unlinks and links as any.
    MoveTo(*CMapObjectMgr::GetEntity(c), 40, 22);
    // Unlinking c from the middle has to join b and a, which works only if Load restored both
    // directions. In its new square c goes in front of d.
    EXPECT_EQ(ListOf(20, 20), (std::vector<int>{b, a}));
    EXPECT_EQ(ListOf(40, 20), (std::vector<int>{c, d}));
}

TEST_F(MapObjectLinksTest, ListsThatDoNotFitTheLoadedEntitiesAreInvalid)
{
    ThreeAndOne();
    const std::vector<uint8_t> good = Saved();
    RelinkInIdOrder();
    // Words: version, list count, then the first list (row, column, list,
    // count, its three ids), then the second list.
    constexpr size_t kListsAt = 4, kRowAt = 8, kListAt = 16, kCountAt = 20, kIdsAt = 24, kSecondIdAt = 28;
    // Each case overwrites one 32-bit word at byte offset "at" and leaves the rest of the chunk as
    // saved.
    struct SCase {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // The true values are two lists, the first in row 1 with the three ids b, c, a. A count of 2
    // leaves the third id to be read as the start of the next list; b in the second id's place
    // names b twice and leaves c out.
    const SCase cases[] = {
        {"version", 0, 2},
        {"one list fewer", kListsAt, 1},
        {"one list more", kListsAt, 3},
        {"another row", kRowAt, 3},
        {"row beyond the map", kRowAt, 66},
        {"another list kind", kListAt, CWarMap::kVehicles},
        {"a shorter list", kCountAt, 2},
        {"an entity of another square", kIdsAt, static_cast<uint32_t>(d)},
        {"an entity twice", kSecondIdAt, static_cast<uint32_t>(b)},
        {"an id of nothing", kIdsAt, 4000},
    };
    for (const SCase& k : cases) {
        std::vector<uint8_t> bad = good;
        PutLE32(bad, k.at, k.value);
        EXPECT_THROW(Load(bad), CJ6InvalidMapException) << k.what;
        // Relinking after each refusal gives the next case the same starting lists, whatever the
        // refused load did to them.
        RelinkInIdOrder();
    }
    EXPECT_THROW(Load(std::vector<uint8_t>(good.begin(), good.end() - 4)), CJ6InvalidMapException);
    RelinkInIdOrder();
    // The undamaged bytes still load after all the refusals, so it was the changed words that were
    // refused and not the setup.
    Load(good);
    EXPECT_EQ(ListOf(20, 20), (std::vector<int>{b, c, a}));
}

TEST_F(MapObjectLinksTest, WalkingGroupsComeBackWithoutChangingTheWalkers)
{
    // GetFreeSlot reserves nothing, so each walker has to be constructed before the next id is
    // asked for. The ids rise from leader to first, while the group runs leader, first, second: a
    // group rebuilt in id order would come out wrong.
    auto* leader = new CTestWalker(CMapObjectMgr::GetFreeSlot());
    auto* loner = new CTestWalker(CMapObjectMgr::GetFreeSlot());
    auto* second = new CTestWalker(CMapObjectMgr::GetFreeSlot());
    auto* first = new CTestWalker(CMapObjectMgr::GetFreeSlot());
    leader->Walker().Init(Y16X16::Pack(50, 50), 0);
    // Each joins right behind the leader: first ends up ahead of second.
    second->Walker().Init(&leader->Walker(), 0);
    first->Walker().Init(&leader->Walker(), 0);
    // Set by hand as a marker: an ordinary join makes the leader plan again and would change this
    // state, which is checked after the load.
    leader->Walker().m_iState = CWalkingBase::STATE_EX_STEP;
    const std::vector<uint8_t> saved = Saved();
    // As loaded: walkers of the same records, in no group.
    const std::vector<uint8_t> records[] = {Stored(leader->Walker()), Stored(first->Walker()), Stored(second->Walker()),
                                            Stored(loner->Walker())};
    // All old walkings are replaced before any record is read, so every group link found later
    // comes from Load.
    for (CTestWalker* w : {leader, first, second, loner})
        w->SetWalking(CWalking::Create(WALKING_TYPE_NORMAL, 1));
    const auto reload = [&](CTestWalker* w, const std::vector<uint8_t>& bytes) {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned>(bytes.size()));
        w->SetWalking(CWalking::Create(in));
    };
    reload(leader, records[0]);
    reload(first, records[1]);
    reload(second, records[2]);
    reload(loner, records[3]);
    Load(saved);
    // Taken only after the reloads, because SetWalking has replaced the leader's walking since the
    // start.
    CWalkingBase& l = leader->Walker();
    EXPECT_TRUE(l.LeadsGroup());
    EXPECT_EQ(l.m_pNext, &first->Walker());
    EXPECT_EQ(first->Walker().m_pNext, &second->Walker());
    EXPECT_EQ(second->Walker().m_pNext, nullptr);
    EXPECT_EQ(second->Walker().m_pPrevious, &first->Walker());
    EXPECT_EQ(first->Walker().m_pLeader, &l);
    EXPECT_EQ(second->Walker().m_pLeader, &l);
    EXPECT_EQ(loner->Walker().m_pLeader, nullptr);
    EXPECT_EQ(loner->Walker().m_pNext, nullptr);
    EXPECT_EQ(l.m_iState, CWalkingBase::STATE_EX_STEP) << "joining made the leader plan again";
    EXPECT_EQ(Stored(l), records[0]);
    EXPECT_EQ(Saved(), saved);
}

TEST_F(MapObjectLinksTest, GroupsOfWalkersThatCannotBeAreInvalid)
{
    auto* leader = new CTestWalker(CMapObjectMgr::GetFreeSlot());
    auto* member = new CTestWalker(CMapObjectMgr::GetFreeSlot());
    auto* other = new CTestWalker(CMapObjectMgr::GetFreeSlot());
    // A building has no walking, yet its id is a valid entity, so Load must check more than that
    // the id exists.
    const int still = Place(ENTITY_KIND_BUILDING, 5, 0, 1, 30, 30, false)->m_uId;
    member->Walker().Init(&leader->Walker(), 0);
    const std::vector<uint8_t> good = Saved();
    // Words from the end: group count, leader, member count, the member.
    const size_t memberAt = good.size() - 4, countAt = memberAt - 4, leaderAt = countAt - 4;
    struct SCase {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // The saved group is one leader, a count of 1 and one member id. With the count raised to 2,
    // the second id would lie beyond the end of the chunk.
    const SCase cases[] = {
        {"a leader that walks nowhere", leaderAt, static_cast<uint32_t>(still)},
        {"a member that walks nowhere", memberAt, static_cast<uint32_t>(still)},
        {"the leader as its own member", memberAt, leader->m_uId},
        {"an empty group", countAt, 0},
        {"a member that is not stored", countAt, 2},
    };
    for (const SCase& k : cases) {
        // Load expects walkers in no group, so both are detached before each try, including any
        // links a refused load may have made.
        leader->Walker().DetachWalking();
        member->Walker().DetachWalking();
        std::vector<uint8_t> bad = good;
        PutLE32(bad, k.at, k.value);
        EXPECT_THROW(Load(bad), CJ6InvalidMapException) << k.what;
    }
    // A member of one group named in a second.
    leader->Walker().DetachWalking();
    member->Walker().DetachWalking();
    std::vector<uint8_t> twice(good.begin(), good.end());
    // The word before the leader is the group count. The second group appended below is well
    // formed by itself: leader, a count of 1, member. Only the repeated member makes the chunk
    // invalid.
    PutLE32(twice, leaderAt - 4, 2);
    for (uint32_t v : {static_cast<uint32_t>(other->m_uId), 1u, static_cast<uint32_t>(member->m_uId)})
        AppendSavedBytes(twice, [v](IJ6Chunk& ch) { ch.SaveUnsigned32(v); });
    EXPECT_THROW(Load(twice), CJ6InvalidMapException);
}

} // namespace
