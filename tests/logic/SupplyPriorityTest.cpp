// The sector's supply shares: consumers per good, changes, the stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/ClassRegistry.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "baselib/ConfigVar.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "datagen/DataFolderGenerator.h"
#include "logic/BuildingSupplyPriority.h"

namespace {

using Consumers = std::vector<std::pair<int, int>>;

// The count returned never exceeds the room passed in, so the loop stays within the filled
// entries. The order is kept, and the tests compare it.
Consumers ConsumersOf(const CBuildingSupplyPriority& p, PILE_TYPES good)
{
    SDistributionInfo out[CBuildingSupplyPriority::kMaxConsumers];
    const int n = p.GetNumberOfSupplyBuildings(good, out, CBuildingSupplyPriority::kMaxConsumers);
    Consumers c;
    for (int i = 0; i < n; ++i)
        c.emplace_back(out[i].m_iBuildingType, out[i].m_iShare);
    return c;
}

std::vector<int> TypesOf(const CBuildingSupplyPriority& p, PILE_TYPES good)
{
    std::vector<int> types;
    for (const auto& c : ConsumersOf(p, good))
        types.push_back(c.first);
    return types;
}

struct SConsumerCase {
    int race;
    PILE_TYPES good;
    std::vector<int> types;
};

// The expected lists are compared in order, lowest building type first. A good without consumers
// gives an empty list, and race 3 has no consumers for anything.
TEST(SupplyPriority, ConsumerTypesPerRaceAndGood)
{
    const std::vector<int> mines = {14, 15, 16, 17, 18};
    const SConsumerCase cases[] = {
        {0, GOOD_BREAD, mines},
        {1, GOOD_MEAT, mines},
        {2, GOOD_FISH, mines},
        {0, GOOD_LOG, {}},
        {1, GOOD_LOG, {3, 25}},
        {2, GOOD_LOG, {}},
        {0, GOOD_COAL, {19, 20, 21, 22}},
        {2, GOOD_COAL, {19, 20, 21, 22, 28}},
        {0, GOOD_IRONBAR, {21, 22, 23, 31}},
        {0, GOOD_WATER, {10, 12, 13}},
        {1, GOOD_WATER, {10, 12, 13, 39}},
        {2, GOOD_WATER, {10, 12, 13, 37}},
        {1, GOOD_GRAIN, {9, 12, 13}},
        {3, GOOD_BREAD, {}},
        {3, GOOD_WATER, {}},
    };
    for (const SConsumerCase& c : cases)
        EXPECT_EQ(TypesOf(CBuildingSupplyPriority(c.race), c.good), c.types) << c.race << " good " << c.good;
    EXPECT_EQ(CBuildingSupplyPriority(3).ConsumerTypeCount(), 0);
    EXPECT_TRUE(CBuildingSupplyPriority(3).Shares().empty());
}

TEST(SupplyPriority, BuiltInSharesLeaveOnlyCoalMineBreadAndMayaTequilaWater)
{
    for (int race = 0; race < 3; ++race) {
        const CBuildingSupplyPriority p(race);
        for (const CBuildingSupplyPriority::SShare& e : p.Shares()) {
            const bool bread = e.m_uType == BUILDING_COALMINE && e.m_uGood == GOOD_BREAD;
            const bool water = race == 2 && e.m_uType == BUILDING_TEQUILAMAKERHUT && e.m_uGood == GOOD_WATER;
            // The plus signs turn the small fields into int, so a failure prints them as numbers
            // rather than characters.
            EXPECT_EQ(e.m_uShare, bread ? 85 : water ? 25 : 0) << race << " " << +e.m_uType << " " << +e.m_uGood;
        }
    }
}

struct SChangeCase {
    const char* name;
    std::vector<int> changes;  // to the Roman coal mine's bread share, 85 at first
    int share;
};

// The limit applies after each change, not to the sum: -120 takes 85 to 0, and the +7 that follows
// gives 7, where the plain sum would be -28.
TEST(SupplyPriority, ChangesClampToZeroAndHundred)
{
    const SChangeCase cases[] = {
        {"85 + 30", {30}, 100},
        {"-120", {-120}, 0},
        {"-120 then +7", {-120, 7}, 7},
        {"+0", {0}, 85},
    };
    for (const SChangeCase& c : cases) {
        CBuildingSupplyPriority p(0);
        for (int change : c.changes)
            p.ChangePriority(GOOD_BREAD, BUILDING_COALMINE, change);
        EXPECT_EQ(p.GetPriority(BUILDING_COALMINE, GOOD_BREAD), c.share) << c.name;
    }
}

TEST(SupplyPriority, ChangeEntersAGoodForAListedTypeOnly)
{
    CBuildingSupplyPriority p(0);
    // The bakery is a listed type because it uses water, so a new good may be entered for it,
    // starting from 0. Iron bars then have five consumers instead of four, with type 10 sorted to
    // the front.
    p.ChangePriority(GOOD_IRONBAR, BUILDING_BAKERY, 10);
    const Consumers iron = ConsumersOf(p, GOOD_IRONBAR);
    ASSERT_EQ(iron.size(), 5u);
    EXPECT_EQ(iron[0], std::make_pair(10, 10));
    // The barracks are no consumer type for this race, so the change is dropped rather than adding
    // the type.
    p.ChangePriority(GOOD_BREAD, BUILDING_BARRACKS, 50);
    EXPECT_FALSE(p.IsConsumerType(BUILDING_BARRACKS));
    EXPECT_EQ(p.GetPriority(BUILDING_BARRACKS, GOOD_BREAD), 0);
}

TEST(SupplyPriority, ConsumerListStopsAtTheCallersRoom)
{
    CBuildingSupplyPriority p(0);
    p.ChangePriority(GOOD_IRONBAR, BUILDING_BAKERY, 10);
    p.ChangePriority(GOOD_IRONBAR, BUILDING_MILL, 10);  // a sixth consumer
    // Without an output array the call just counts, so a caller can learn the full number first.
    EXPECT_EQ(p.GetNumberOfSupplyBuildings(GOOD_IRONBAR), 6);
    SDistributionInfo out[6] = {};
    // A marker in the entry just past the room of 5 that is announced: it must survive, although
    // the array itself has space for it.
    out[5].m_iBuildingType = -7;
    EXPECT_EQ(p.GetNumberOfSupplyBuildings(GOOD_IRONBAR, out, 5), 5);
    EXPECT_EQ(out[5].m_iBuildingType, -7);
}

TEST(SupplyPriority, SharesOfOneGoodSetInOrder)
{
    CBuildingSupplyPriority p(1);
    // The building types given here are not used. The shares go by position to the consumers of
    // the good, 70 to type 3 and 30 to type 25.
    const SDistributionInfo in[2] = {{0, 70}, {0, 30}};
    p.ChangePriority(GOOD_LOG, in, 2);
    EXPECT_EQ(ConsumersOf(p, GOOD_LOG), (Consumers{{3, 70}, {25, 30}}));
}

// Shares are read from the configuration when an object is built and then kept. The earlier object
// stays at 0, and the later one keeps its 60 even after the store is set back. Race 1 takes the
// third of the four numbers.
TEST(SupplyPriority, ConfiguredSharesReachLaterSectors)
{
    CBuildingSupplyPriority early(1);
    const std::string text = "[BuildingSupplyPriority]\r\n{\r\nLOG_SAWMILL[4] = 0,0,60,0,\r\n}\r\n";
    CConfigManager* store = CConfigManagerPtr::GetInstance();
    ASSERT_EQ(store->ParseData(text.data(), static_cast<int>(text.size())), 1);
    CBuildingSupplyPriority later(1);
    // The store is shared by the whole process, so the old value must return or later tests would
    // start from 60.
    const std::string back = "[BuildingSupplyPriority]\r\n{\r\nLOG_SAWMILL[4] = 0,0,0,0,\r\n}\r\n";
    store->ParseData(back.data(), static_cast<int>(back.size()));
    EXPECT_EQ(early.FindShare(BUILDING_SAWMILL, GOOD_LOG), 0);
    EXPECT_EQ(later.FindShare(BUILDING_SAWMILL, GOOD_LOG), 60);
}

// Reads the form without a class id, so bytes taken from Store must lose their first four before
// they come here.
CBuildingSupplyPriority Loaded(const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return CBuildingSupplyPriority(chunk);
}

// The words are: version, number of types, then for each type its number, its number of goods and
// that many pairs of good and share. They are signed so that tests can write negative counts and
// shares.
std::vector<uint8_t> Stored(const std::vector<int32_t>& words)
{
    return SavedBytes([&](IJ6Chunk& c) {
        for (int32_t w : words)
            c.SaveUnsigned32(static_cast<uint32_t>(w));
    });
}

TEST(SupplyPriority, StoreAndLoadKeepEnteredGoods)
{
    // The class must be registered before CPersistence::New, which picks the class to build by the
    // id at the head of the chunk.
    CBuildingSupplyPriority::Install();
    RegisterClasses();
    CBuildingSupplyPriority p(2);
    p.ChangePriority(GOOD_IRONBAR, BUILDING_BAKERY, 10);
    p.ChangePriority(GOOD_BREAD, BUILDING_STONEMINE, 40);
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { p.Store(c); });
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    CPersistence* object = CPersistence::New(chunk);
    auto* loaded = dynamic_cast<CBuildingSupplyPriority*>(object);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ClassID(), 68u);
    EXPECT_TRUE(*loaded == p);
    EXPECT_EQ(loaded->GetPriority(BUILDING_BAKERY, GOOD_IRONBAR), 10);
    // New hands over ownership, so the object is deleted here, through its base class.
    delete object;
}

TEST(SupplyPriority, StoredFormsLoadedAndRefused)
{
    // A good stored twice keeps the later share; a type stored twice the later goods.
    const CBuildingSupplyPriority twice = Loaded(Stored({1, 2, 10, 2, 36, 5, 36, 9, 10, 1, 7, 4}));
    ASSERT_EQ(twice.SharesOf(10).size(), 1u);
    // The first entry for type 10 gives good 36 twice, then the type comes again with good 7
    // alone. The second entry replaces the first completely, so no share of good 36 is left.
    EXPECT_EQ(twice.SharesOf(10)[0], (CBuildingSupplyPriority::SShare{10, 7, 4}));
    EXPECT_EQ(Loaded(Stored({1, 0})).ConsumerTypeCount(), 0);
    // A negative number of types counts as none; it must not be taken for a huge unsigned number.
    EXPECT_EQ(Loaded(Stored({1, -3})).ConsumerTypeCount(), 0);
    // Counts are held against the bytes that are left before they are used. A bad entry is refused
    // wherever it stands, also behind valid ones, whether these are in order or contain a repeat.
    const std::vector<int32_t> refused[] = {
        {2, 0},                  // version 2
        {1, 1, 80, 0},           // building type outside the table
        {1, 1, 10, 1, 38, 5},    // good outside the table
        {1, 1, 10, 1, 36, 101},  // share above 100
        {1, 1, 10, 1, 36, -1},   // negative share
        {1, 1000, 10, 0},        // more types than bytes
        {1, 1, 10, 1000, 36, 5}, // more goods than bytes
        {1, 1, 10},              // cut short
        {1, 1, 10, 3, 5, 2, 5, 3, 7, 101},  // share above 100 behind a good twice
        {1, 2, 10, 1, 5, 2, 12, 2, 7, 1, 38, 1},  // good outside the table in a later type
        {1, 1, 10, 1, 0, 5},                       // no good
        {1, 1, 10, 3, 5, 2, 7, 3, 9, 101},         // share above 100 behind goods in order
        {1, 1, 10, 2, 5, 2, 38, 1},                // good outside the table behind one in order
    };
    // The second word serves as the label, so each row needs at least two words.
    for (const auto& words : refused)
        EXPECT_THROW(Loaded(Stored(words)), CJ6InvalidMapException) << words[1];
}

// Stored forms the savers never write load to the answers of their sorted
// form: types and goods out of order, a good twice, a type without goods.
struct SStoredFormCase {
    const char* name;
    std::vector<int32_t> words;
    // Also the exact words expected when the loaded table is stored again.
    std::vector<int32_t> sorted;
};

TEST(SupplyPriority, AnyOrderOfTheStoredFormGivesTheAnswersOfItsSortedForm)
{
    const SStoredFormCase cases[] = {
        {"types out of order", {1, 2, 22, 1, 7, 40, 10, 2, 5, 20, 36, 9}, {1, 2, 10, 2, 5, 20, 36, 9, 22, 1, 7, 40}},
        {"goods out of order", {1, 1, 12, 3, 36, 1, 5, 2, 20, 3}, {1, 1, 12, 3, 5, 2, 20, 3, 36, 1}},
        {"a good twice", {1, 1, 12, 3, 5, 2, 20, 3, 5, 9}, {1, 1, 12, 2, 5, 9, 20, 3}},
        {"a type twice", {1, 3, 12, 1, 5, 2, 30, 0, 12, 1, 6, 4}, {1, 2, 12, 1, 6, 4, 30, 0}},
        {"a type without goods", {1, 2, 30, 0, 12, 1, 5, 2}, {1, 2, 12, 1, 5, 2, 30, 0}},
        {"a good out of order behind goods in order", {1, 1, 12, 4, 5, 2, 20, 3, 36, 1, 6, 7},
         {1, 1, 12, 4, 5, 2, 6, 7, 20, 3, 36, 1}},
        {"a type between earlier ones", {1, 3, 12, 1, 5, 2, 30, 1, 7, 3, 20, 2, 8, 4, 9, 5},
         {1, 3, 12, 1, 5, 2, 20, 2, 8, 4, 9, 5, 30, 1, 7, 3}},
        {"more goods than there are", [] {
             // 40 entries for 37 goods: since 7 and 37 share no factor, i = 0 to 36 names each
             // good once, and i = 37, 38 and 39 repeat the goods 1, 8 and 15. Those end up with
             // the shares 37, 38 and 39 instead of 0, 1 and 2.
             std::vector<int32_t> w{1, 1, 12, 40};
             for (int32_t i = 0; i < 40; ++i)
                 w.insert(w.end(), {1 + (i * 7) % 37, i});
             return w;
         }(),
         [] {
             // Each good once with its later share: three goods come again
             // as the last three entries.
             std::vector<int32_t> w{1, 1, 12, 37};
             int32_t share[38] = {};
             for (int32_t i = 0; i < 40; ++i)
                 share[1 + (i * 7) % 37] = i;
             for (int32_t g = 1; g <= 37; ++g)
                 w.insert(w.end(), {g, share[g]});
             return w;
         }()},
    };
    for (const SStoredFormCase& c : cases) {
        const CBuildingSupplyPriority p = Loaded(Stored(c.words));
        const CBuildingSupplyPriority q = Loaded(Stored(c.sorted));
        EXPECT_TRUE(p == q) << c.name;
        // Stores a copy of the loaded table, so copying has to keep the entries and their order as
        // well.
        std::vector<uint8_t> again = SavedBytes([&](IJ6Chunk& chunk) { CBuildingSupplyPriority(p).Store(chunk); });
        std::vector<uint8_t> sorted = Stored(c.sorted);
        // The stored form begins with the class id; the sorted words do not.
        ASSERT_GE(again.size(), 4u) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(again.begin() + 4, again.end()), sorted) << c.name;
    }
    // A type without goods must survive loading: it still counts as a consumer type, and that is
    // what allows the water share to be entered below.
    const CBuildingSupplyPriority empty = Loaded(Stored({1, 1, 30, 0}));
    EXPECT_TRUE(empty.IsConsumerType(30));
    EXPECT_EQ(empty.ConsumerTypeCount(), 1);
    CBuildingSupplyPriority entered(empty);
    entered.ChangePriority(GOOD_WATER, BUILDING_TYPES(30), 15);
    EXPECT_EQ(entered.FindShare(30, GOOD_WATER), 15);
}

// A table larger than the room inside the object: every good at three types.
TEST(SupplyPriority, ALargeTableKeepsItsSharesThroughChangesAndTheStoredForm)
{
    CBuildingSupplyPriority p(0);
    // Goods are entered from the highest down, so each new one belongs before those already
    // entered for its type. The remainder by 101 stays within 0 to 100, so no share is clamped and
    // the expected value can be computed again below.
    for (int type : {BUILDING_BAKERY, BUILDING_MILL, BUILDING_SHIPYARD})
        for (int good = GOOD_TYPE_COUNT - 1; good > GOOD_NO_GOOD; --good)
            p.ChangePriority(static_cast<PILE_TYPES>(good), static_cast<BUILDING_TYPES>(type), (good * type) % 101);
    // The five mines that take bread from the start, plus the three types filled above.
    EXPECT_EQ(p.GetNumberOfSupplyBuildings(GOOD_BREAD), 8);
    EXPECT_EQ(p.FindShare(BUILDING_MILL, GOOD_WINE), (int{GOOD_WINE} * int{BUILDING_MILL}) % 101);
    EXPECT_EQ(p.FindShare(BUILDING_COALMINE, GOOD_BREAD), 85);
    const CBuildingSupplyPriority copy(p);
    EXPECT_TRUE(copy == p);
    const CBuildingSupplyPriority loaded = Loaded([&] {
        std::vector<uint8_t> b = SavedBytes([&](IJ6Chunk& c) { p.Store(c); });
        return std::vector<uint8_t>(b.begin() + 4, b.end());
    }());
    EXPECT_TRUE(loaded == p);
}

// Shares outside 0 to 100 and goods outside 1 to 37 are refused by the
// stored form: no change may enter them, or the save would not load.
TEST(SupplyPriority, ChangesKeepTheTableWithinWhatItsStoredFormAccepts)
{
    // 500 becomes 100 and -3 becomes 0. Only two shares are passed for three water consumers, so
    // type 13 keeps its 0.
    CBuildingSupplyPriority p(0);
    const SDistributionInfo in[2] = {{0, 500}, {0, -3}};
    p.ChangePriority(GOOD_WATER, in, 2);
    EXPECT_EQ(ConsumersOf(p, GOOD_WATER), (Consumers{{10, 100}, {12, 0}, {13, 0}}));
    p.ChangePriority(static_cast<PILE_TYPES>(GOOD_TYPE_COUNT), BUILDING_BAKERY, 10);
    p.ChangePriority(GOOD_NO_GOOD, BUILDING_BAKERY, 10);
    EXPECT_EQ(p.GetPriority(BUILDING_BAKERY, static_cast<PILE_TYPES>(-1)), 0);
    // Still just the water share: neither of the two invalid goods left an entry behind.
    EXPECT_EQ(p.SharesOf(BUILDING_BAKERY).size(), 1u);
    std::vector<uint8_t> b = SavedBytes([&](IJ6Chunk& c) { p.Store(c); });
    const CBuildingSupplyPriority loaded = Loaded(std::vector<uint8_t>(b.begin() + 4, b.end()));
    EXPECT_TRUE(loaded == p);
}

} // namespace

namespace {

// The generated "Config/Transport.cfg" gives every consumer a share and the
// shares of each good add up to 100, for every race.
TEST(SupplyPriority, GeneratedConfigurationGivesWorkingShares)
{
    CConfigManager* store = CConfigManagerPtr::GetInstance();
    const std::string text = datagen::GeneratedTransportConfig();
    // Keep the built-in values to put them back.
    std::vector<std::pair<std::string, std::vector<int>>> saved;
    // Walks over the keys in the text. The first search finds the line break before the brace, and
    // stepping on by one finds the break after it, which the first key follows. A key is what
    // stands between a line break and the next bracket, such as LOG_SAWMILL in "LOG_SAWMILL[4] =
    // ...". The walk ends when no bracket is left.
    for (size_t at = text.find("\r\n{\r\n"); (at = text.find("\r\n", at + 1)) != std::string::npos;) {
        const size_t end = text.find('[', at);
        if (end == std::string::npos)
            break;
        const std::string key = text.substr(at + 2, end - at - 2);
        CConfigVar* var = store->GetConfigVar("BuildingSupplyPriority", key.c_str());
        ASSERT_NE(var, nullptr) << key;
        saved.emplace_back(key, std::vector<int>(var->GetIntArray(), var->GetIntArray() + 4));
    }
    // Guards the walk itself: had it found too few keys, the values it missed would not be put
    // back at the end.
    EXPECT_EQ(saved.size(), 34u);
    ASSERT_EQ(store->ParseData(text.data(), static_cast<int>(text.size())), 1);
    for (int race = 0; race < 3; ++race) {
        // Built after the text is parsed, because an object takes its shares from the store at
        // construction.
        const CBuildingSupplyPriority p(race);
        for (int good = 1; good < GOOD_TYPE_COUNT; ++good) {
            const Consumers consumers = ConsumersOf(p, static_cast<PILE_TYPES>(good));
            // A good that nobody uses in this race has no shares to add up, so the sum of 100
            // doesn't apply to it.
            if (consumers.empty())
                continue;
            int sum = 0;
            for (const auto& [type, share] : consumers) {
                EXPECT_GT(share, 0) << race << " " << type << " " << good;
                sum += share;
            }
            EXPECT_EQ(sum, 100) << "race " << race << " good " << good;
        }
    }
    for (const auto& [key, values] : saved) {
        CConfigVar* var = store->GetConfigVar("BuildingSupplyPriority", key.c_str());
        // Written straight into the variable's own array, four values per key, as they were saved.
        std::copy(values.begin(), values.end(), var->GetIntArray());
    }
    // Confirms that new objects see the built-in shares again, which the other tests in this
    // process depend on.
    EXPECT_EQ(CBuildingSupplyPriority(0).GetPriority(BUILDING_COALMINE, GOOD_BREAD), 85);
}

} // namespace
