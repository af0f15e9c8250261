// The pile calls the vehicles make through their service table.
#include "PileTestSupport.h"

#include "mapobjects/Pile/PileServices.h"
#include "mapobjects/VehicleServices.h"

namespace {

// Calls pile functions through the table the vehicles use, where piles and observers are named by
// id only, and checks reservation, removal and ids that match no pile.
TEST_F(PileTest, VehiclesReserveAndTakeThroughTheServiceTable)
{
    // A copy, since installing overwrites the shared table; the last line puts it back.
    const SVehicleServices saved = VehicleServices();
    InstallPileEntityServices();
    const SVehicleServices& s = VehicleServices();
    CPile* p = Make(kIn, GOOD_STONE, 5, IPileRole::STORAGE);
    ASSERT_NE(p, nullptr);
    CPileObserver* loader = new CPileObserver();
    s.PileAttachAndIncAmountLeaving(p->m_uId, loader->m_uId, 1, 2);
    EXPECT_EQ(s.PileAmountLeaving(p->m_uId), 1);
    EXPECT_EQ(loader->m_aTargets[2], p->m_uId);
    // With 1 of 5 reserved, 4 are free, so all 3 can go.
    s.PileDecreaseUnforeseen(p->m_uId, 3);
    EXPECT_EQ(p->Amount(), 2);
    EXPECT_EQ(SectorCount(GOOD_STONE), 2);
    // Ids that name no pile change nothing.
    EXPECT_EQ(s.PileAmountLeaving(loader->m_uId), 0);
    s.PileDecreaseUnforeseen(loader->m_uId, 1);
    s.PileAttachAndIncAmountLeaving(0, loader->m_uId, 1, 2);
    EXPECT_EQ(p->Amount(), 2);
    VehicleServices() = saved;
}

} // namespace
