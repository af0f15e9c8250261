// The records of the specialists' and servants' roles beyond the common
// round trip (HomlingRolesTest): damaged private lists and work places are
// refused; a unit on its own route reloads on it, one that left it reloads
// on the list it runs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "baselib/ClassRegistry.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/Homling/roles/GardenerRole.h"
#include "mapobjects/Homling/roles/SlaveRole.h"
#include "support/SavedBytes.h"
#include "SpecialistTestSupport.h"

namespace {

// Builds a role from a stored record through the class registry, so RegisterClasses must have run
// first. The chunk only has to live for this call. An exception from a damaged record passes
// straight through to the caller, which is what the EXPECT_THROW checks below rely on.
std::unique_ptr<IHomlingRole> Reload(const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return std::unique_ptr<IHomlingRole>(CPersistence::NewAs<IHomlingRole>(in));
}

// A task with x as its first parameter and a fixed 7 as its second; the remaining fields keep what
// the constructor gives them.
CEntityTask RouteTask(int kind, int x)
{
    CEntityTask t;
    t.m_uKind = static_cast<uint8_t>(kind);
    t.m_uParam1 = static_cast<uint16_t>(x);
    t.m_uParam2 = 7;
    return t;
}

TEST(SpecialistRecordsTest, ASlavesWorkPlaceOffEveryMapOrASearchIndexPastTheTableIsRefused)
{
    RegisterClasses();
    CSlaveRole slave;
    const std::vector<uint8_t> good = Stored(slave);
    // Offsets count back from the end of the record: 12 overwrites the third-last 32-bit word, 4
    // the last one. 0xFFFFFFF0 is -16 when read as signed.
    for (const auto& [offset, value] : std::vector<std::pair<size_t, uint32_t>>{{12, 0xFFFFFFF0u}, {4, 0x7FFFFFFFu}}) {
        std::vector<uint8_t> bad = good;
        PutLE32(bad, bad.size() - offset, value);
        EXPECT_THROW(Reload(bad), CJ6InvalidMapException) << offset;
    }
}

TEST(SpecialistRecordsTest, APrivateListRoundTripsWithItsTasksAndADamagedOneIsRefused)
{
    RegisterClasses();
    CGardenerRole empty;
    const size_t tail = 4 + 1 + 6 * 4;
    const size_t listAt = Stored(empty).size() - tail + 4;  // behind the version word
    CGardenerRole r;
    r.m_cPrivate.m_lTasks = {RouteTask(CEntityTask::GO_TO_POS, 20), RouteTask(CEntityTask::WAIT, 1)};
    const std::vector<uint8_t> bytes = Stored(r);
    std::unique_ptr<IHomlingRole> back = Reload(bytes);
    // The role is dereferenced on the next line, so a null result has to end the test here.
    ASSERT_NE(back, nullptr);
    auto& tasks = static_cast<CGardenerRole&>(*back).m_cPrivate.m_lTasks;
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks.front().m_uKind, CEntityTask::GO_TO_POS);
    EXPECT_EQ(tasks.front().m_uParam1, 20);
    // Storing the reloaded role again compares the whole record, including the task fields not
    // checked one by one above.
    EXPECT_EQ(Stored(*back), bytes);
    // Counted back from the end, because the tasks in front of the index byte make the record
    // longer: six 4-byte words follow it.
    const size_t indexAt = bytes.size() - 6 * 4 - 1;
    struct {
        const char* what;
        size_t at;
        int width;
        uint32_t value;
    } const damaged[] = {
        {"negative count", listAt, 4, 0xFFFFFFFFu},
        {"huge count", listAt, 4, 100000},
        {"count past the tasks", listAt, 4, 3},
        {"index past the list", indexAt, 1, 2},
        {"a task of another class", listAt + 4, 4, CEntityEvent::m_iClassID},
    };
    for (const auto& d : damaged) {
        // A fresh copy for each row, so that only one damage is tested at a time.
        std::vector<uint8_t> bad = bytes;
        if (d.width == 4)
            PutLE32(bad, d.at, d.value);
        else
            bad[d.at] = static_cast<uint8_t>(d.value);
        EXPECT_THROW(Reload(bad), CJ6InvalidMapException) << d.what;
    }
}

class SpecialistReloadTest : public SpecialistWorldTest {
protected:
    // Pointers to units taken before this call dangle after it; keep the id and look the unit up
    // again.
    std::vector<uint8_t> SaveAndReload()
    {
        const std::vector<uint8_t> bytes = Chunk161();
        // Without this reset the new manager would be constructed while the old one still exists,
        // and the old one destroyed after it.
        m_pMapObjects.reset();
        m_pMapObjects = std::make_unique<CMapObjectMgr>();
        g_cHomlingMgr.Clear();
        Load161(bytes);
        return bytes;
    }
};

TEST_F(SpecialistReloadTest, AUnitOnItsOwnRouteReloadsOnItAtItsTask)
{
    for (const int type : {kGardener, kDarkGardener}) {
        // The gardener of the first pass is still in the reloaded world, so the dark gardener
        // starts at column 30 instead of 10.
        CHomling* u = Make(type, type == kGardener ? 10 : 30, 10);
        ASSERT_TRUE(u);
        const int id = u->m_uId;
        Send(*u, EntityEventType::kDestination, 0, 20, 12);
        ASSERT_EQ(u->m_iJobListId, CHomling::kPrivateList) << type;
        // The step is made by hand, without walking: the iterator moves from task 0 to task 1, and
        // the role's task kind has to be set to match.
        ++u->m_itCurrentTask;  // arrived: waiting at the end of the route
        u->Role()->m_uTaskKind = CEntityTask::WAIT;
        const std::vector<uint8_t> bytes = SaveAndReload();
        CHomling* back = Unit(id);
        ASSERT_TRUE(back) << type;
        EXPECT_EQ(back->m_iJobListId, CHomling::kPrivateList) << type;
        ASSERT_TRUE(back->HasCurrentTask()) << type;
        EXPECT_EQ(back->TaskIndex(), 1) << type;
        EXPECT_EQ(back->m_itCurrentTask->m_uKind, CEntityTask::WAIT) << type;
        EXPECT_EQ(Chunk161(), bytes) << type;
    }
}

TEST_F(SpecialistReloadTest, AUnitThatLeftItsRouteReloadsOnTheListItRuns)
{
    CHomling* u = Make(kGardener, 10, 10);
    ASSERT_TRUE(u);
    const int id = u->m_uId;
    Send(*u, EntityEventType::kDestination, 0, 20, 12);
    Order(*u, 30, 30);
    ASSERT_EQ(u->m_iJobListId, CGardenerRole::kBeatList);
    // Read before the reload, because u goes away with the old manager.
    const int index = u->TaskIndex();
    SaveAndReload();
    CHomling* back = Unit(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_iJobListId, CGardenerRole::kBeatList);
    EXPECT_EQ(back->TaskIndex(), index);
    // The abandoned route must not come back with the unit.
    EXPECT_TRUE(static_cast<CGardenerRole*>(back->Role())->m_cPrivate.m_lTasks.empty());
}

} // namespace
