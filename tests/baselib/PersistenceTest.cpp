/*
 * Checks how objects are rebuilt from stored bytes through class ids. A fixed table of names gives
 * out the ids and installed factories are tied to them; CPersistence::New reads an id from a chunk
 * and leaves the rest to the matching factory, whose constructor loads the object. The registry
 * and its id counter are static, so the tests share them and depend on what the others install.
 * The later tests cover the typed readers and writers and the directory that finds unique objects
 * by id.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "baselib/ClassRegistry.h"
#include "baselib/J6MemChunk.h"
#include "baselib/MemoryAllocator.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "baselib/StateHash.h"
#include "baselib/Unique.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends v low byte first, the order in which the chunk loads it: 0xABCD becomes CD AB 00 00.
void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Stand-ins with the real names of two later classes.
class CEventStandIn : public CPersistence {
public:
    static uint32_t m_iClassID;
    uint32_t m_uValue = 0;
    CEventStandIn() = default;
    // Starts behind the class id, which CPersistence::New has already taken from the chunk to pick
    // the factory. The order must match Store: version, then value.
    explicit CEventStandIn(IJ6Chunk& c)
    {
        c.LoadSignature(1);  // version of this level
        m_uValue = c.LoadUnsigned32();
    }
    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& c) override
    {
        CPersistence::Store(c);
        c.SaveUnsigned32(1);
        c.SaveUnsigned32(m_uValue);
    }
};
uint32_t CEventStandIn::m_iClassID = 0xFFFFFFFFu;

class CSquadStandIn : public CPersistence {
public:
    static uint32_t m_iClassID;
    static int s_iBuilt;
    explicit CSquadStandIn(IJ6Chunk& c)
    {
        if (c.LoadUnsigned32() != 5)
            throw CJ6InvalidMapException();  // the factory's new gives the memory back
        ++s_iBuilt;
    }
    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& c) override { CPersistence::Store(c); }
};
uint32_t CSquadStandIn::m_iClassID = 0xFFFFFFFFu;
int CSquadStandIn::s_iBuilt = 0;

class RegistryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One class is installed before RegisterClasses and one after it, and both must receive
        // the id of their place in the table, written through the pointer given here.
        InstallPersistentClass("CEntityEvent", &PersistentFactory<CEventStandIn>, &CEventStandIn::m_iClassID);
        RegisterClasses();
        // Installing after the registration works as well.
        InstallPersistentClass("CSquadLeaderRole", &PersistentFactory<CSquadStandIn>, &CSquadStandIn::m_iClassID);
    }
};

TEST_F(RegistryTest, AllSeventyThreeClassesInTheirFixedOrder)
{
    // The order is part of the stored format: an object is known by its id, the position counted
    // from 1, so CBuilding is 1 and CSquadLeaderRole 73. A name moved or inserted would make data
    // stored earlier build the wrong class.
    static const char* const golden[73] = {
        "CBuilding", "CHomling", "CPile", "CLandAnimal", "CPlant", "CStone", "CTree", "CShadowHerb", "CDecoObject",
        "CAnyWherePileRole", "CBuildingSitePileRole", "CDeliverPileRole", "CProductionPileRole", "CStoragePileRole",
        "CTradePileRole", "CAnimalRanchRole", "CBarrackRole", "CBigTempleRole", "CBuildingSiteRole", "CCastleRole",
        "CDarkTempleRole", "CEyeCatcherRole", "CFarmBuildingRole", "CGatherBuildingRole", "CLookoutTowerRole",
        "CMilitaryBuildingRole", "CMineRole", "CProductionBuildingRole", "CResidenceBuildingRole",
        "CSimpleBuildingRole", "CSmallTempleRole", "CStorageBuildingRole", "CTradingBuildingRole",
        "CWorkshopBuildingRole", "CWorkUpBuildingRole", "CBuilderRole", "CCarrierRole", "CDarkGardenerRole",
        "CDiggerRole", "CHunterRole", "CDonkeyRole", "CDoorRole", "CFleeRole", "CFreeWorkerRole", "CGardenerRole",
        "CGeologistRole", "CHouseWorkerRole", "CMushroomFarmerRole", "CPioneerRole", "CPriestRole", "CSaboteurRole",
        "CShamanRole", "CSlaveRole", "CSoldierRole", "CThiefRole", "CTowerSoldier", "CCart", "CRomanCatapult",
        "CMayaCatapult", "CVikingCatapult", "CFerryShip", "CTransportShip", "CWarShip", "CEntityTask", "CEntityEvent",
        "CEcoSector", "CGoodTransportPriority", "CBuildingSupplyPriority", "CDarkMushroomFarmRole", "CRomanWarShip",
        "CMayaWarShip", "CVikingWarShip", "CSquadLeaderRole"};
    for (uint32_t id = 1; id <= 73; ++id) {
        EXPECT_STREQ(PersistentClassName(id), golden[id - 1]) << id;
        EXPECT_EQ(PersistentClassId(golden[id - 1]), id);
        // There is a factory even for a class that is not installed yet, so a non-null result does
        // not mean that loading will work.
        EXPECT_NE(CPersistence::FactoryOf(id), nullptr) << id;
    }
    EXPECT_EQ(PersistentClassName(74), nullptr);
    EXPECT_EQ(PersistentClassId("CHive"), 0u);  // never registered
    EXPECT_EQ(CEventStandIn::m_iClassID, 65u);
    EXPECT_EQ(CSquadStandIn::m_iClassID, 73u);
    EXPECT_TRUE(IsPersistentClassInstalled(65));
    EXPECT_FALSE(IsPersistentClassInstalled(57));
    RegisterClasses();  // a second call changes nothing
    EXPECT_EQ(CEventStandIn::m_iClassID, 65u);
    EXPECT_EQ(CPersistence::m_iNextClassID, 74u);
}

TEST_F(RegistryTest, StoredObjectComesBackThroughItsFactory)
{
    CEventStandIn e;
    e.m_uValue = 1234;
    Bytes stored;
    Put32(stored, 65);
    Put32(stored, 1);
    Put32(stored, 1234);
    Put32(stored, 0xABCD);  // the next object's bytes
    CJ6MemChunk c;
    c.InitLoadData(stored.data(), static_cast<unsigned int>(stored.size()));
    CEventStandIn* back = CPersistence::NewAs<CEventStandIn>(c);
    EXPECT_EQ(back->m_uValue, 1234u);
    EXPECT_EQ(back->ClassID(), 65u);
    // Id, version and value take 3 * 4 = 12 bytes; the fourth word is left for the next object.
    EXPECT_EQ(c.Tell(), 12);
    delete back;
}

TEST_F(RegistryTest, AnObjectLoadsAsItsBaseClassToo)
{
    Bytes stored;
    Put32(stored, 65);
    Put32(stored, 1);
    Put32(stored, 99);
    CJ6MemChunk c;
    c.InitLoadData(stored.data(), static_cast<unsigned int>(stored.size()));
    CPersistence* back = CPersistence::NewAs<CPersistence>(c);
    ASSERT_NE(dynamic_cast<CEventStandIn*>(back), nullptr);
    EXPECT_EQ(static_cast<CEventStandIn*>(back)->m_uValue, 99u);
    delete back;
}

TEST_F(RegistryTest, UnknownIdsRaiseBadClassIdAfterTheIdOnly)
{
    // 0 is also what PersistentClassId gives for an unknown name, and 74 is the first id past the
    // table. 57 is in the table, yet raises the same error until its factory is installed, so no
    // test here may install CCart.
    for (uint32_t id : {0u, 74u, 0xFFFFFFFFu, 57u /* no factory installed yet */}) {
        Bytes stored;
        Put32(stored, id);
        Put32(stored, 1);
        CJ6MemChunk c;
        c.InitLoadData(stored.data(), static_cast<unsigned int>(stored.size()));
        try {
            CPersistence::New(c);
            ADD_FAILURE() << id;
        } catch (const CPersistence::BadClassID& e) {
            EXPECT_STREQ(e.What(), "persistence bad class ID");
        }
        EXPECT_EQ(c.Tell(), 4) << id;
    }
}

TEST_F(RegistryTest, ValidIdOfTheWrongClassIsRefused)
{
    Bytes stored;
    Put32(stored, 65);
    Put32(stored, 1);
    Put32(stored, 7);
    CJ6MemChunk c;
    c.InitLoadData(stored.data(), static_cast<unsigned int>(stored.size()));
    // The bytes are good for id 65, so the exception comes from the type check of NewAs and not
    // from reading the object.
    EXPECT_THROW(CPersistence::NewAs<CSquadStandIn>(c), CJ6InvalidMapException);
}

TEST_F(RegistryTest, HackVersionBuildsASquadLeaderWhateverTheId)
{
    for (uint32_t id : {73u, 2u, 999u}) {
        Bytes stored;
        Put32(stored, id);
        Put32(stored, 5);
        CJ6MemChunk c;
        c.InitLoadData(stored.data(), static_cast<unsigned int>(stored.size()));
        // The id is read and passed over: 2 and 999 lead to the same class as 73. The version
        // behind it still has to be 5, or the constructor raises.
        CPersistence* p = CPersistence::New_HACK_VERSION(c);
        EXPECT_NE(dynamic_cast<CSquadStandIn*>(p), nullptr);
        delete p;
    }
    // A constructor that raises gives its memory back (the leak check sees it).
    Bytes stored;
    Put32(stored, 73);
    Put32(stored, 6);
    CJ6MemChunk c;
    c.InitLoadData(stored.data(), static_cast<unsigned int>(stored.size()));
    EXPECT_THROW(CPersistence::New(c), CJ6InvalidMapException);
}

// A pooled stand-in: its memory comes from a manager's block pool.
MemoryAllocator g_cStandInPool(32, 4);

class CCatapultStandIn : public CPersistence {
public:
    static uint32_t m_iClassID;
    // When a constructor raises inside a new expression, the language calls the matching operator
    // delete of the class, so the block goes back to this pool without a catch anywhere.
    static void* operator new(std::size_t size) { return g_cStandInPool.alloc(size); }
    static void operator delete(void* p) noexcept { g_cStandInPool.release_nothrow(p); }
    explicit CCatapultStandIn(IJ6Chunk& c)
    {
        if (c.LoadUnsigned32() != 1)
            throw CJ6InvalidMapException();
    }
    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& c) override { CPersistence::Store(c); }
};
uint32_t CCatapultStandIn::m_iClassID = 0xFFFFFFFFu;

TEST_F(RegistryTest, PooledClassesTakeAndGiveBackPoolBlocks)
{
    InstallPersistentClass("CVikingCatapult", &PersistentFactory<CCatapultStandIn>, &CCatapultStandIn::m_iClassID);
    EXPECT_EQ(CCatapultStandIn::m_iClassID, 60u);
    auto load = [](uint32_t version) {
        Bytes stored;
        Put32(stored, 60);
        Put32(stored, version);
        CJ6MemChunk c;
        c.InitLoadData(stored.data(), static_cast<unsigned int>(stored.size()));
        return CPersistence::NewAs<CCatapultStandIn>(c);
    };
    CCatapultStandIn* a = load(1);
    delete a;
    // The pool reuses last in, first out: a constructor that raises hands
    // its block back, so the next object gets the same one.
    EXPECT_THROW(load(2), CJ6InvalidMapException);
    CCatapultStandIn* b = load(1);
    EXPECT_EQ(static_cast<void*>(a), static_cast<void*>(b));
    delete b;
}

TEST(Persistence, TypedReaders)
{
    // Read in turn: FF as -1, FF as 255, FF FF as -1, FF as true, 02 as 2, and 00 00 80 3F low
    // byte first as 0x3F800000, which is 1.0. That uses up all ten bytes, so one more read must
    // raise.
    const Bytes b = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x80, 0x3F};
    CJ6MemChunk c;
    c.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
    EXPECT_EQ(CPersistence::LOAD_INT8(c), -1);
    EXPECT_EQ(CPersistence::LOAD_UINT8(c), 255);
    EXPECT_EQ(CPersistence::LOAD_INT16(c), -1);
    EXPECT_TRUE(CPersistence::LOAD_bool(c));
    EXPECT_EQ(CPersistence::LOAD_UINT8(c), 2);
    EXPECT_FLOAT_EQ(CPersistence::LOAD_FLOAT32(c), 1.0f);
    EXPECT_THROW(CPersistence::LOAD_UINT8(c), CJ6InvalidMapException);
}

TEST(Persistence, SavedFormsAreWhatTheReadersTake)
{
    CStateHash h;
    // The saved bytes go into the hash and are not compared directly. The expected bytes are
    // written out by hand below and hashed the same way, so equal values stand for equal bytes.
    CStateHashChunk out(h);
    CPersistence::SAVE_INT8(out, -2);
    CPersistence::SAVE_UINT16(out, 0xBEEF);
    CPersistence::SAVE_INT16(out, -3);
    CPersistence::SAVE_INT32(out, -4);
    CPersistence::SAVE_UINT32(out, 0x01020304);
    EXPECT_EQ(out.Tell(), 13);
    // The same bytes, loaded back.
    const Bytes b = {0xFE, 0xEF, 0xBE, 0xFD, 0xFF, 0xFC, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01};
    CStateHash expected;
    expected.Add(b.data(), b.size());
    EXPECT_EQ(h.Value(), expected.Value());
    CJ6MemChunk c;
    c.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
    EXPECT_EQ(CPersistence::LOAD_INT8(c), -2);
    EXPECT_EQ(CPersistence::LOAD_UINT16(c), 0xBEEF);
    EXPECT_EQ(CPersistence::LOAD_INT16(c), -3);
    EXPECT_EQ(CPersistence::LOAD_INT32(c), -4);
    EXPECT_EQ(CPersistence::LOAD_UINT32(c), 0x01020304u);
}

TEST(Persistence, RegisterWithWantedIdLeavesTheCounter)
{
    // Ids far above the table, so that no other test meets them.
    const uint32_t saved = CPersistence::m_iNextClassID;
    // The counter is shared with the other tests and is put back at the end. Left at 74, the
    // second call below would give away 74, which the test of unknown ids needs free.
    CPersistence::m_iNextClassID = 1000;
    const uint32_t next = CPersistence::m_iNextClassID;
    uint32_t id = 0;
    CPersistence::RegisterClassWhithId(id, &PersistentFactory<CEventStandIn>, 500);
    EXPECT_EQ(id, 500u);
    EXPECT_EQ(CPersistence::m_iNextClassID, next);
    // A wanted id of 0 means the next free one: the counter's 1000 is handed out and the counter
    // goes to 1001.
    CPersistence::RegisterClassWhithId(id, &PersistentFactory<CEventStandIn>, 0);
    EXPECT_EQ(id, next);
    EXPECT_EQ(CPersistence::m_iNextClassID, next + 1);
    CPersistence::m_iNextClassID = saved;
}

// A unique object for the directory tests.
class CNamed : public CUnique {
public:
    explicit CNamed(IJ6Chunk& c) : CUnique(c) {}
    void Store(IJ6Chunk& c) override { CUnique::Store(c); }
};

// Loading the four bytes of id also enters the object in the directory. The caller still owns it
// and has to delete it.
CNamed* MakeNamed(uint32_t id)
{
    Bytes b;
    Put32(b, id);
    CJ6MemChunk c;
    c.InitLoadData(b.data(), 4);
    return new CNamed(c);
}

TEST(Unique, DirectoryIteratesInAscendingIdOrder)
{
    EXPECT_EQ(CUnique::GetFirstObjectPtr(), nullptr);
    std::vector<CNamed*> objs = {MakeNamed(30), MakeNamed(10), MakeNamed(20)};
    // Takes over the entry for 20, while the earlier object with that id lives on and is reachable
    // only through objs. Both need their own delete.
    CNamed* again = MakeNamed(20);  // the one loaded last wins
    std::vector<uint32_t> seen;
    // Each step asks with the id just visited, which must still be entered: an absent id such as
    // 15 gives null and does not lead on to 20.
    for (CUnique* u = CUnique::GetFirstObjectPtr(); u; u = CUnique::GetNextObjectPtr(u->GetID()))
        seen.push_back(u->GetID());
    EXPECT_EQ(seen, (std::vector<uint32_t>{10, 20, 30}));
    EXPECT_EQ(CUnique::GetObjectPtr(20), again);
    EXPECT_EQ(CUnique::GetNextObjectPtr(15), nullptr);  // not entered
    EXPECT_EQ(CUnique::GetObject(99), nullptr);
    CUnique::_remove(99);
    // Only the entries go here, the objects are deleted afterwards. The directory has to end up
    // empty, as this test expects it to be at its start.
    for (uint32_t id : {10u, 20u, 30u})
        CUnique::_remove(id);
    EXPECT_EQ(CUnique::GetFirstObjectPtr(), nullptr);
    for (CNamed* o : objs)
        delete o;
    delete again;

    // The counter goes out and comes back exactly.
    Bytes b;
    Put32(b, 0xDEADBEEFu);
    // Set to another value first, so that the check below passes only if Init really took the
    // number from the chunk.
    CUnique::_NextObjID = 1;
    CJ6MemChunk in;
    in.InitLoadData(b.data(), 4);
    CUnique::Init(in);
    EXPECT_EQ(CUnique::_NextObjID, 0xDEADBEEFu);
}

} // namespace
