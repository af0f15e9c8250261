// The stored form of a pile with its observers and role.
#include "PileTestSupport.h"

#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"

namespace {

// Stores piles to bytes, loads them back and damages single bytes to see the load refused. The
// stored form ends with the observer list, the pile's own 18 bytes and the role's 14, so offsets
// are worked out from the end. Each stored pile is destroyed before loading, because the loaded
// one takes the same id.
class PileStoreTest : public PileTest {
protected:
    static constexpr size_t kRolePart = 14;  // class id, two versions, pile id
    static constexpr size_t kOwnPart = 18;   // version and fields

    static std::vector<uint8_t> Saved(CPile* p) { return SavedBytes([&](IJ6Chunk& c) { p->Store(c); }); }
    static CPile* Load(const std::vector<uint8_t>& bytes)
    {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        return CPersistence::NewAs<CPile>(in);
    }
    // A pile of every kind of count with two observers, stored and gone.
    std::vector<uint8_t> StoredPile(int kind, int& id)
    {
        // Every stored field gets a value of its own, so a swapped or dropped field shows up when
        // the bytes are compared.
        CPile* p = Make(kIn, GOOD_GOLDBAR, 5, kind);
        p->AttachAndIncAmountComing((new CPileObserver())->m_uId);
        p->AttachAndIncAmountLeaving((new CPileObserver())->m_uId, 2, static_cast<T_OBSERVER_TARGET>(3));
        p->m_uPatchMode = 1;
        p->m_iPatchX = -4;
        p->m_iPatchY = 9;
        id = p->m_uId;
        std::vector<uint8_t> bytes = Saved(p);
        // Frees the slot for the pile that will be loaded under this id.
        m_pMapObjects->Destroy(id);
        return bytes;
    }
    static size_t Own(const std::vector<uint8_t>& b) { return b.size() - kRolePart - kOwnPart; }
};

TEST_F(PileStoreTest, AStoredPileOfEveryKindLoadsAndStoresTheSame)
{
    for (int kind : {IPileRole::PRODUCTION, IPileRole::DELIVER, IPileRole::STORAGE, IPileRole::ANYWHERE,
                     IPileRole::SITE}) {
        int id = 0;
        const std::vector<uint8_t> bytes = StoredPile(kind, id);
        CPile* back = Load(bytes);
        EXPECT_EQ(back->m_uId, id);
        EXPECT_EQ(back->Amount(), 5);
        EXPECT_EQ(back->m_uAmountComing, 1);
        EXPECT_EQ(back->m_uAmountLeaving, 2);
        EXPECT_EQ(back->m_uRoleId, kind);
        EXPECT_EQ(back->Role()->PileId(), id);
        EXPECT_EQ(back->Observers().Count(), 2);
        // Entries are signed: a collector's reservation of 2 is kept as -2, a deliverer's as a
        // positive count.
        EXPECT_EQ(back->Observers().Entry(1).m_iValue, -2);
        EXPECT_EQ(back->Observers().Entry(1).m_uTarget, 3);
        // Comparing all bytes also covers fields not checked one by one, such as the patch mode
        // and offsets.
        EXPECT_EQ(Saved(back), bytes) << kind;
        m_pMapObjects->Destroy(id);
    }
}

TEST_F(PileStoreTest, DamagedStoredPilesAreRefused)
{
    int id = 0;
    const std::vector<uint8_t> bytes = StoredPile(IPileRole::STORAGE, id);
    const size_t own = Own(bytes);
    // The observer list lies right before the own part: 4 bytes of version, 1 of count and 4 for
    // each of the two observers, 13 in all.
    const size_t list = own - (5 + 2 * 4);
    // Proves the offsets before any byte is damaged; otherwise a case could hit the wrong field
    // and still throw.
    ASSERT_EQ(ByteOrder::GetLE32(&bytes[own]), CPile::kRecordVersion);
    ASSERT_EQ(ByteOrder::GetLE32(&bytes[list]), CPileObserverList::kRecordVersion);
    const size_t role = bytes.size() - kRolePart;
    // One byte per case. The amounts and the observer count exceed their limit of 8 with 9, and
    // kind 3 is valid in itself but disagrees with the class of the stored storage role.
    const struct { size_t at; uint8_t value; } cases[] = {
        {list, 2},          // observer-list version
        {list + 4, 9},      // nine observers
        {list + 4, 255},
        {own, 2},           // pile version
        {own + 4, 38},      // good
        {own + 5, 9},       // amount
        {own + 6, 9},       // leaving
        {own + 8, 6},       // role kind
        {own + 8, 3},       // a kind of another class
        {role + 4, 2},      // role version
        {role + 10, 0},     // role kind version
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = bytes;
        bad[c.at] = c.value;
        EXPECT_THROW(Load(bad), CJ6InvalidMapException) << c.at << " = " << int(c.value);
        // A refused load must not leave a half-read pile behind in its slot.
        EXPECT_EQ(CMapObjectMgr::GetEntity(id), nullptr);
    }
}

} // namespace
