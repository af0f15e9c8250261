// Seeds for pile_chunk_load: chunk 163 of a populated world (every role
// kind, trade piles of every type, reservations, offers, a pile outside
// every sector), an empty one, and damaged variants, written in the
// target's world.
#include <cstdint>
#include <string>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/PileTypes.h"
#include "support/RoleFuzzWorld.h"
#include "support/MapObjectFuzzWorld.h"
#include "support/SeedWriter.h"

namespace {

// Every seed is what g_cPileMgr.Save writes for a world built afresh, so no seed inherits piles
// from another. Damage comes in two ways: bytes changed in a copy of the good chunk, or a callback
// that alters the storage pile in memory so that the normal save code writes the bad value. The
// byte offsets depend on the record layout that Save produces and must follow it when it changes.
constexpr size_t kFirstObserverCount = 8 + 26 + 24 + 4;

// change runs on the first pile before the save.
std::vector<uint8_t> Populated(void (*change)(CPile&))
{
    CRoleFuzzGame game;
    // These two entities lend their ids to the reservations made further down.
    auto* collector = new CFuzzMapObject<IAnimatedEntity>(CMapObjectMgr::GetFreeSlot());
    auto* deliverer = new CFuzzMapObject<IAnimatedEntity>(CMapObjectMgr::GetFreeSlot());
    const int storage = g_cPileMgr.AddPile(10, 10, GOOD_BOARD, 5, CPileMgr::kRoleStorage);
    const int output = g_cPileMgr.AddPile(11, 10, GOOD_BOARD, 3, 0);
    g_cPileMgr.AddPile(12, 10, GOOD_STONE, 0, 1);
    g_cPileMgr.AddPile(13, 10, GOOD_STONE, 7, CPileMgr::kRoleLoose);
    g_cPileMgr.AddPile(14, 10, GOOD_LOG, 2, 5, 1, 1, -3, 4);
    g_cPileMgr.AddPile(15, 10, GOOD_BOARD, 8, CPileMgr::kRoleStorage);
    g_cPileMgr.AddPile(10, kOwnedY1 + 20, GOOD_FISH, 4, CPileMgr::kRoleStorage);
    // Each type gets its own column and one unit more than its number, so type 0 still holds the
    // single fish that is reserved below.
    for (int type = 0; type < CTradePileRole::TYPES; ++type) {
        CPile* p = CPileMgr::PileAt(g_cPileMgr.AddPile(16 + type, 10, GOOD_FISH, type + 1, IPileRole::TRADE));
        auto& trade = static_cast<CTradePileRole&>(*p->Role());
        trade.SetTradeRoleType(type);
        trade.SetExpectedAmount(type);
        trade.ReservesGood(1, GOOD_FISH, p);
    }
    CPileMgr::PileAt(storage)->AttachAndIncAmountLeaving(collector->m_uId, 2, static_cast<T_OBSERVER_TARGET>(2));
    CPileMgr::PileAt(output)->AttachAndIncAmountComing(deliverer->m_uId);
    // The change comes after the reservations, so they cannot overwrite the value it sets.
    if (change)
        change(*CPileMgr::PileAt(storage));
    return SavedBytes([](IJ6Chunk& c) { g_cPileMgr.Save(c); });
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    const std::vector<uint8_t> good = Populated(nullptr);
    w.Add("populated", good);
    {
        // The inner scope ends this game before Populated builds the next one.
        CRoleFuzzGame game;
        w.Add("empty", SavedBytes([](IJ6Chunk& c) { g_cPileMgr.Save(c); }));
    }
    std::vector<uint8_t> b = good;
    b[0] = 2;
    w.Add("version_2", b);
    b = good;
    // The chunk now announces one pile more than it has records for.
    b[4] = static_cast<uint8_t>(b[4] + 1);
    w.Add("one_more_pile", b);
    w.Add("short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    b = good;
    // Byte 8 + 26 + 24 + 4 = 62 of the chunk.
    b[kFirstObserverCount] = 9;
    w.Add("nine_observers", b);
    w.Add("role_kind_6", Populated([](CPile& p) { p.m_uRoleId = 6; }));
    w.Add("role_of_another_class", Populated([](CPile& p) { p.m_uRoleId = 0; }));
    // The storage pile was made with 5 boards, so 7 leaving is more than it holds.
    w.Add("leaving_above_amount", Populated([](CPile& p) { p.m_uAmountLeaving = 7; }));
    w.Add("self_offer_link", Populated([](CPile& p) { p.m_uClassValue2 = p.m_uId; }));
    return w.Finish();
}
