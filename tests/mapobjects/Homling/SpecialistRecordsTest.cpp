// The records of the specialists' and servants' roles: each round trip,
// refuses other versions and damaged private lists; a unit on its own
// route reloads on it, one that left it reloads on the list it runs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "baselib/ClassRegistry.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "Utils/ByteOrder.h"
#include "mapobjects/Homling/HomlingRoleFactory.h"
#include "mapobjects/Homling/roles/DarkGardenerRole.h"
#include "mapobjects/Homling/roles/GardenerRole.h"
#include "mapobjects/Homling/roles/GeologistRole.h"
#include "mapobjects/Homling/roles/MushroomFarmerRole.h"
#include "mapobjects/Homling/roles/PioneerRole.h"
#include "mapobjects/Homling/roles/SlaveRole.h"
#include "support/SavedBytes.h"
#include "SpecialistTestSupport.h"

namespace {

std::unique_ptr<IHomlingRole> Reload(const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return std::unique_ptr<IHomlingRole>(CPersistence::NewAs<IHomlingRole>(in));
}

CEntityTask RouteTask(int kind, int x)
{
    CEntityTask t;
    t.m_uKind = static_cast<uint8_t>(kind);
    t.m_uParam1 = static_cast<uint16_t>(x);
    t.m_uParam2 = 7;
    return t;
}

TEST(SpecialistRecordsTest, RecordsRoundTripAndRefuseOtherVersions)
{
    struct SCase {
        const char* role;
        std::function<IHomlingRole*()> make;
        size_t ownBytes;  // behind the version word
        uint32_t version;
    };
    const SCase cases[] = {
        {"geologist",
         [] {
             auto* r = new CGeologistRole();
             r->m_iSearchCenterX = 12, r->m_iSearchCenterY = 13, r->m_iFailedSearches = 4;
             r->m_iSpiralStart = 256, r->m_iSearchStep = 5, r->m_uGroupFlags = 0x801;
             return r;
         },
         4 + 1 + 5 * 4, CGeologistRole::kVersion},
        {"pioneer",
         [] {
             auto* r = new CPioneerRole();
             r->m_iSearchCenterX = -1, r->m_iSearchCenterY = 40, r->m_iFailedSearches = 28, r->m_iSpiralStart = 96;
             return r;
         },
         4 * 4 + 4 + 1, CPioneerRole::kVersion},
        {"gardener",
         [] {
             auto* r = new CGardenerRole();
             r->m_iSearchCenterX = 3, r->m_iSearchCenterY = 4, r->m_iReservedX = 5, r->m_iReservedY = 6;
             r->m_iFailedSearches = 7, r->m_iSpiralStart = 48;
             return r;
         },
         4 + 1 + 6 * 4, CGardenerRole::kVersion},
        {"dark gardener",
         [] {
             auto* r = new CDarkGardenerRole();
             r->m_iSearchCenterX = 30, r->m_iSearchCenterY = 31, r->m_iReservedX = 32, r->m_iReservedY = 33;
             r->m_iFailedSearches = 56, r->m_iSpiralStart = 640;
             return r;
         },
         4 + 1 + 6 * 4, CDarkGardenerRole::kVersion},
        {"mushroom farmer",
         [] {
             auto* r = new CMushroomFarmerRole();
             r->m_iPlantType = 214;
             return r;
         },
         4, CMushroomFarmerRole::kVersion},
        {"slave",
         [] {
             auto* r = new CSlaveRole();
             r->m_iWorkX = 17, r->m_iWorkY = 18, r->m_iSearchIndex = 33;
             return r;
         },
         3 * 4, CSlaveRole::kVersion},
    };
    RegisterClasses();
    for (const SCase& c : cases) {
        std::unique_ptr<IHomlingRole> role(c.make());
        const std::vector<uint8_t> bytes = Stored(*role);
        std::unique_ptr<IHomlingRole> back = Reload(bytes);
        ASSERT_NE(back, nullptr) << c.role;
        EXPECT_EQ(back->GetHomlingRole(), role->GetHomlingRole()) << c.role;
        EXPECT_EQ(Stored(*back), bytes) << c.role;
        ASSERT_GE(bytes.size(), c.ownBytes + 4) << c.role;
        const size_t at = bytes.size() - c.ownBytes - 4;
        EXPECT_EQ(ByteOrder::GetLE32(&bytes[at]), c.version) << c.role;
        for (uint32_t other : {c.version - 1, c.version + 1}) {
            std::vector<uint8_t> bad = bytes;
            PutLE32(bad, at, other);
            EXPECT_THROW(Reload(bad), CJ6InvalidMapException) << c.role << " version " << other;
        }
    }
    // A slave's work place off every map or a search index past the table.
    CSlaveRole slave;
    const std::vector<uint8_t> good = Stored(slave);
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
    ASSERT_NE(back, nullptr);
    auto& tasks = static_cast<CGardenerRole&>(*back).m_cPrivate.m_lTasks;
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks.front().m_uKind, CEntityTask::GO_TO_POS);
    EXPECT_EQ(tasks.front().m_uParam1, 20);
    EXPECT_EQ(Stored(*back), bytes);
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
        std::vector<uint8_t> bad = bytes;
        if (d.width == 4)
            PutLE32(bad, d.at, d.value);
        else
            bad[d.at] = static_cast<uint8_t>(d.value);
        EXPECT_THROW(Reload(bad), CJ6InvalidMapException) << d.what;
    }
}

TEST(SpecialistRecordsTest, TheFactoryHandsOutTheRolesOfTheirIds)
{
    const int ids[] = {IHomlingRole::PIONEER_ROLE,       IHomlingRole::GEOLOGIST_ROLE,
                       IHomlingRole::GARDENER_ROLE,      IHomlingRole::DARK_GARDENER_ROLE,
                       IHomlingRole::MUSHROOMFARMER_ROLE, IHomlingRole::SLAVE_ROLE};
    std::vector<CHomlingRoleFactory::SEntry> saved;
    for (int id : ids)
        saved.push_back(CHomlingRoleFactory::Entry(id));
    InstallHomlingRoles();
    for (int id : ids) {
        std::unique_ptr<IHomlingRole> role(CHomlingRoleFactory::Create(id));
        ASSERT_NE(role, nullptr) << id;
        EXPECT_EQ(role->GetHomlingRole(), id);
    }
    for (size_t i = 0; i < saved.size(); ++i)
        CHomlingRoleFactory::Set(ids[i], saved[i]);
}

class SpecialistReloadTest : public SpecialistWorldTest {
protected:
    std::vector<uint8_t> SaveAndReload()
    {
        const std::vector<uint8_t> bytes = Chunk161();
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
        CHomling* u = Make(type, type == kGardener ? 10 : 30, 10);
        ASSERT_TRUE(u);
        const int id = u->m_uId;
        Send(*u, EntityEventType::kDestination, 0, 20, 12);
        ASSERT_EQ(u->m_iJobListId, CHomling::kPrivateList) << type;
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
    const int index = u->TaskIndex();
    SaveAndReload();
    CHomling* back = Unit(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_iJobListId, CGardenerRole::kBeatList);
    EXPECT_EQ(back->TaskIndex(), index);
    EXPECT_TRUE(static_cast<CGardenerRole*>(back->Role())->m_cPrivate.m_lTasks.empty());
}

} // namespace
