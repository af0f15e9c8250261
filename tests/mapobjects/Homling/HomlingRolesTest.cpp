// The roles of carriers, diggers, builders, house workers and fleeing
// units as records and as the role factory hands them out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "baselib/ClassRegistry.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "mapobjects/Homling/HomlingRoleFactory.h"
#include "mapobjects/Homling/roles/BuilderRole.h"
#include "mapobjects/Homling/roles/CarrierRole.h"
#include "mapobjects/Homling/roles/DiggerRole.h"
#include "mapobjects/Homling/roles/FleeRole.h"
#include "mapobjects/Homling/roles/HouseWorkerRole.h"
#include "support/SavedBytes.h"

namespace {

std::unique_ptr<IHomlingRole> Reload(const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return std::unique_ptr<IHomlingRole>(CPersistence::NewAs<IHomlingRole>(in));
}

// Each role's record: filled, stored, read back equal; its own version
// word, found from the record's end, refused when changed.
TEST(HomlingRolesTest, RecordsRoundTripAndRefuseOtherVersions)
{
    struct SCase {
        const char* role;
        std::function<IHomlingRole*()> make;
        size_t ownBytes;  // behind the version word
        uint32_t version;
    };
    const SCase cases[] = {
        {"carrier",
         [] {
             auto* r = new CCarrierRole();
             r->m_uCarriedGood = 7;
             r->m_uNextType = 12;
             r->m_uSourcePile = 300;
             r->m_uDestinationPile = 301;
             r->m_uSourcePile3 = 303;
             r->m_uIdleCounter = 41;
             return r;
         },
         14, CCarrierRole::kVersion},
        {"digger",
         [] {
             auto* r = new CDiggerRole();
             r->m_uTargetHeight = 33;
             r->m_uWorking = 1;
             return r;
         },
         3, CDiggerRole::kVersion},
        {"builder",
         [] {
             auto* r = new CBuilderRole();
             r->m_uSiteDirection = 4;
             r->m_uWorking = 1;
             return r;
         },
         2, CBuilderRole::kVersion},
        {"house worker",
         [] {
             auto* r = new CHouseWorkerRole();
             r->m_fStepX = 1.75f;
             r->m_fStepY = -0.5f;
             return r;
         },
         8, CHouseWorkerRole::kVersion},
        {"flee", [] { return new CFleeRole(); }, 0, CFleeRole::kVersion},
    };
    RegisterClasses();
    for (const SCase& c : cases) {
        std::unique_ptr<IHomlingRole> role(c.make());
        const std::vector<uint8_t> bytes = Stored(*role);
        std::unique_ptr<IHomlingRole> back = Reload(bytes);
        ASSERT_NE(back, nullptr) << c.role;
        EXPECT_EQ(back->ClassID(), role->ClassID()) << c.role;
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
}

TEST(HomlingRolesTest, ACarriersIdleThresholdLiesInThreeToSixHundred)
{
    CGameData data{CGameType()};
    CGameData* const saved = g_pGameData;
    g_pGameData = &data;
    int lowest = 1000, highest = 0;
    for (int i = 0; i < 2000; ++i) {
        const CCarrierRole r;
        lowest = std::min<int>(lowest, r.m_uIdleThreshold);
        highest = std::max<int>(highest, r.m_uIdleThreshold);
    }
    g_pGameData = saved;
    EXPECT_GE(lowest, 300);
    EXPECT_LE(highest, 599);
    EXPECT_LT(lowest, 310) << "the whole range is drawn";
    EXPECT_GT(highest, 589);
}

TEST(HomlingRolesTest, TheFactoryHandsOutTheRolesOfTheirIds)
{
    const int ids[] = {IHomlingRole::CARRIER_ROLE, IHomlingRole::DIGGER_ROLE, IHomlingRole::BUILDER_ROLE,
                       IHomlingRole::HOUSE_WORKER_ROLE, IHomlingRole::FLEE_ROLE};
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

} // namespace
