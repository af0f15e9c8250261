/*
 * Keeps a weight per building type and good in one array sorted by type, then good, beside a bit
 * set of the listed types. The Create functions fill both from configured defaults through Assign
 * and Replace; lookups use the binary search in Find, and its result is also where a missing entry
 * is inserted. Store walks bit set and array side by side; Load appends directly while its input
 * ascends and otherwise goes through Replace. Adding entries can move the array, so pointers and
 * spans into it must be fetched again afterwards.
 */
#include "logic/BuildingSupplyPriority.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkFieldReader.h"
#include "baselib/ChunkFieldWriter.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/RacePriorities.h"

// Install hands the address of this variable to the class registration; Store writes the value in
// front of the record through ClassID().
uint32_t CBuildingSupplyPriority::m_iClassID = 0xFFFFFFFFu;

// Each setting carries four defaults picked by index: CreateAllRacesPriorities reads 0, and
// CreateRaceEntries gets 1 for Romans, 2 for Vikings and 3 for Maya. Assign limits the value it
// reads to 0 to 100.
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_COAL_WEAPONSMITH("BuildingSupplyPriority", "COAL_WEAPONSMITH", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_COAL_TOOLSMITH("BuildingSupplyPriority", "COAL_TOOLSMITH", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_COAL_IRONMELT("BuildingSupplyPriority", "COAL_IRONMELT", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_COAL_GOLDMELT("BuildingSupplyPriority", "COAL_GOLDMELT", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_COAL_AMMOMAKERHUT("BuildingSupplyPriority", "COAL_AMMOMAKERHUT", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_IRONBAR_WEAPONSMITH("BuildingSupplyPriority", "IRONBAR_WEAPONSMITH", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_IRONBAR_TOOLSMITH("BuildingSupplyPriority", "IRONBAR_TOOLSMITH", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_IRONBAR_SHIPYARD("BuildingSupplyPriority", "IRONBAR_SHIPYARD", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_IRONBAR_VEHICLEHALL("BuildingSupplyPriority", "IRONBAR_VEHICLEHALL", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_LOG_CHARCOALMAKER("BuildingSupplyPriority", "LOG_CHARCOALMAKER", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_LOG_SAWMILL("BuildingSupplyPriority", "LOG_SAWMILL", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_GRAIN_ANIMALRANCH("BuildingSupplyPriority", "GRAIN_ANIMALRANCH", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_GRAIN_DONKEYFARM("BuildingSupplyPriority", "GRAIN_DONKEYFARM", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_GRAIN_MILL("BuildingSupplyPriority", "GRAIN_MILL", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_WATER_BAKERY("BuildingSupplyPriority", "WATER_BAKERY", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_WATER_ANIMALFARM("BuildingSupplyPriority", "WATER_ANIMALFARM", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_WATER_DONKEYFARM("BuildingSupplyPriority", "WATER_DONKEYFARM", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_WATER_MEADMAKERHUT("BuildingSupplyPriority", "WATER_MEADMAKERHUT", 0, 0, 0, 0);
// CreateMayaPriorities reads this at index 3, so the default share is 25.
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_WATER_TEQUILAMAKERHUT("BuildingSupplyPriority", "WATER_TEQUILAMAKEHUT", 0, 0, 0, 25);
// The mines are filled at index 0, so the default here is 85 for Romans, Vikings and Maya alike.
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_BREAD_COALMINE("BuildingSupplyPriority", "BREAD_COALMINE", 85, 85, 100, 75);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_BREAD_GOLDMINE("BuildingSupplyPriority", "BREAD_GOLDMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_BREAD_IRONMINE("BuildingSupplyPriority", "BREAD_IRONMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_BREAD_SULFURMINE("BuildingSupplyPriority", "BREAD_SULFURMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_BREAD_STONEMINE("BuildingSupplyPriority", "BREAD_STONEMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_MEAT_COALMINE("BuildingSupplyPriority", "MEAT_COALMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_MEAT_GOLDMINE("BuildingSupplyPriority", "MEAT_GOLDMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_MEAT_IRONMINE("BuildingSupplyPriority", "MEAT_IRONMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_MEAT_SULFURMINE("BuildingSupplyPriority", "MEAT_SULFURMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_MEAT_STONEMINE("BuildingSupplyPriority", "MEAT_STONEMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_FISH_COALMINE("BuildingSupplyPriority", "FISH_COALMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_FISH_GOLDMINE("BuildingSupplyPriority", "FISH_GOLDMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_FISH_IRONMINE("BuildingSupplyPriority", "FISH_IRONMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_FISH_SULFURMINE("BuildingSupplyPriority", "FISH_SULFURMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_FISH_STONEMINE("BuildingSupplyPriority", "FISH_STONEMINE", 0, 0, 0, 0);

namespace {

// Load refuses a record with any other number, so a changed layout needs a new number here, and
// older records then fail unless Load learns to take both.
constexpr uint32_t kVersion = 1;
constexpr int kMaxShare = 100;
// Smallest stored type entry (type, good count) and good entry (good, share).
constexpr unsigned int kEntryBytes = 8;

// Takes 64 bits so that a share plus any int change cannot overflow before it is clamped: 90 + 20
// gives 100, and 5 - 20 gives 0. The result then fits the byte it is stored in.
uint8_t HeldShare(int64_t share)
{
    return static_cast<uint8_t>(std::clamp<int64_t>(share, 0, kMaxShare));
}

bool ValidGood(int good)
{
    return good > GOOD_NO_GOOD && good < GOOD_TYPE_COUNT;
}

} // namespace

// The member initialisers have already made an empty table with the inline room, which
// CreateRacePriorities receives.
CBuildingSupplyPriority::CBuildingSupplyPriority(int race)
{
    CreateRacePriorities(*this, race);
}

// The heap pointer cannot be copied, so the members start out empty and the assignment copies the
// entries into storage of this object's own.
CBuildingSupplyPriority::CBuildingSupplyPriority(const CBuildingSupplyPriority& other) : CPersistence(other)
{
    *this = other;
}

CBuildingSupplyPriority& CBuildingSupplyPriority::operator=(const CBuildingSupplyPriority& other)
{
    // Without this test the count set to 0 below would empty the very table that is to be copied.
    if (this == &other)
        return *this;
    // With the count at 0, a growing Reserve does not copy old shares that are about to be
    // overwritten. Room already gained is kept, even when the other table is smaller.
    m_uCount = 0;
    Reserve(other.m_uCount);
    std::copy_n(other.Data(), other.m_uCount, Data());
    m_uCount = other.m_uCount;
    std::copy(std::begin(other.m_aTypes), std::end(other.m_aTypes), m_aTypes);
    return *this;
}

// Makes room for n shares in total, not n more, and leaves the count alone. Room never shrinks,
// and growth at least doubles it, so that repeated inserts seldom copy: asking for 41 with the
// inline 40 gives 80.
void CBuildingSupplyPriority::Reserve(int n)
{
    if (n <= m_uCapacity)
        return;
    const int capacity = std::max(n, 2 * static_cast<int>(m_uCapacity));
    auto heap = std::make_unique<SShare[]>(static_cast<size_t>(capacity));
    // The copy must come before the heap pointer is set: Data() returns the new array from then
    // on, and the old shares could no longer be reached through it.
    std::copy_n(Data(), m_uCount, heap.get());
    m_pHeap = std::move(heap);
    m_uCapacity = static_cast<uint16_t>(capacity);
}

// Returns an index rather than a pointer, so it stays usable when Insert moves the array. With
// entries (3,2), (3,7), (5,1), looking for (3,5) gives 1 and found false. The index can equal the
// count, so the entry there may be read only when found is true.
int CBuildingSupplyPriority::Find(int type, int good, bool& found) const
{
    const SShare* data = Data();
    // The comparison uses the captured type and good and ignores the dummy share, so the arguments
    // are compared as full ints and not cut down to bytes first.
    const SShare* at = std::lower_bound(data, data + m_uCount, SShare{0, 0, 0}, [&](const SShare& e, const SShare&) {
        return e.m_uType < type || (e.m_uType == type && e.m_uGood < good);
    });
    found = at != data + m_uCount && at->m_uType == type && at->m_uGood == good;
    return static_cast<int>(at - data);
}

// The place must come from Find for the same type and good, with found false; nothing here checks
// the order or looks for a duplicate.
void CBuildingSupplyPriority::Insert(int at, SShare share)
{
    Reserve(m_uCount + 1);
    // Fetched after Reserve, which may have moved the array.
    SShare* data = Data();
    // The ranges overlap and move up by one, so the copy has to run from the back.
    std::copy_backward(data + at, data + m_uCount, data + m_uCount + 1);
    data[at] = share;
    ++m_uCount;
}

// The shares must lie outside this table, since Reserve can release the old array and the memmove
// can overwrite it before they are copied. With n = 0 the type stays listed without goods.
void CBuildingSupplyPriority::Replace(int type, const SShare* shares, int n)
{
    AddType(type);
    const std::span<const SShare> old = SharesOf(type);
    // The span is turned into indexes before Reserve can move the array from under it. For a type
    // without goods it is empty but still starts at the place where they belong.
    const int first = static_cast<int>(old.data() - Data());
    const int last = first + static_cast<int>(old.size());
    const int count = m_uCount - (last - first) + n;
    Reserve(count);
    SShare* d = Data();
    // Shifts the entries of later types to close or open the gap. With 10 entries, the type at 4
    // and 5 and n = 3, the four entries from 6 on move to 7, the new ones fill 4 to 6 and the
    // count becomes 11.
    std::memmove(d + first + n, d + last, static_cast<size_t>(m_uCount - last) * sizeof(SShare));
    std::copy_n(shares, n, d + first);
    m_uCount = static_cast<uint16_t>(count);
}

std::span<const CBuildingSupplyPriority::SShare> CBuildingSupplyPriority::SharesOf(int type) const
{
    bool found = false;
    // Valid goods start at 1, so searching for good 0 lands on the type's first entry, or where it
    // would be.
    const int first = Find(type, 0, found);
    int last = first;
    const SShare* data = Data();
    while (last < m_uCount && data[last].m_uType == type)
        ++last;
    return {data + first, static_cast<size_t>(last - first)};
}

bool CBuildingSupplyPriority::IsConsumerType(int type) const
{
    // The range test comes first because it keeps the word index inside the array. Type 70, for
    // example, is bit 6 of word 1.
    return type >= 0 && type < BUILDING_TYPE_COUNT && (m_aTypes[type >> 6] >> (type & 63) & 1) != 0;
}

int CBuildingSupplyPriority::ConsumerTypeCount() const
{
    int n = 0;
    for (uint64_t w : m_aTypes)
        n += std::popcount(w);
    return n;
}

int CBuildingSupplyPriority::FindShare(int type, int good) const
{
    // An unlisted type and a listed type without this good both give -1, which tells them apart
    // from a stored share of 0.
    if (!IsConsumerType(type) || !ValidGood(good))
        return -1;
    bool found = false;
    const int at = Find(type, good, found);
    return found ? Data()[at].m_uShare : -1;
}

bool CBuildingSupplyPriority::operator==(const CBuildingSupplyPriority& other) const
{
    // The bit sets are compared too, since a type listed without goods has no entry in the array.
    // Whether the shares lie inline or on the heap makes no difference.
    return std::equal(std::begin(m_aTypes), std::end(m_aTypes), other.m_aTypes) &&
           std::ranges::equal(Shares(), other.Shares());
}

// Replaces whatever the type had, so a later call for the same type wins. The local array holds
// eight keys; the longest list passed here has three.
void CBuildingSupplyPriority::Assign(BUILDING_TYPES type, std::initializer_list<SShareKey> keys, unsigned int index)
{
    // The keys name each good once.
    SShare shares[8];
    int n = 0;
    for (const SShareKey& k : keys)
        shares[n++] = {static_cast<uint8_t>(type), static_cast<uint8_t>(k.good), HeldShare((*k.key)[index])};
    // Replace needs ascending goods, while the callers list them in any order.
    std::sort(shares, shares + n, [](const SShare& a, const SShare& b) { return a.m_uGood < b.m_uGood; });
    Replace(type, shares, n);
}

// Fills 17 entries: one for the mill, three for each of the five mines and one for the vehicle
// hall. Types not named here keep what they have.
void CBuildingSupplyPriority::CreateAllRacesPriorities()
{
    Assign(BUILDING_MILL, {{GOOD_GRAIN, &m_iDefault_SP_GRAIN_MILL}}, 0);
    Assign(BUILDING_STONEMINE,
           {{GOOD_BREAD, &m_iDefault_SP_BREAD_STONEMINE}, {GOOD_MEAT, &m_iDefault_SP_MEAT_STONEMINE},
            {GOOD_FISH, &m_iDefault_SP_FISH_STONEMINE}}, 0);
    Assign(BUILDING_IRONMINE,
           {{GOOD_BREAD, &m_iDefault_SP_BREAD_IRONMINE}, {GOOD_MEAT, &m_iDefault_SP_MEAT_IRONMINE},
            {GOOD_FISH, &m_iDefault_SP_FISH_IRONMINE}}, 0);
    Assign(BUILDING_GOLDMINE,
           {{GOOD_BREAD, &m_iDefault_SP_BREAD_GOLDMINE}, {GOOD_MEAT, &m_iDefault_SP_MEAT_GOLDMINE},
            {GOOD_FISH, &m_iDefault_SP_FISH_GOLDMINE}}, 0);
    Assign(BUILDING_COALMINE,
           {{GOOD_BREAD, &m_iDefault_SP_BREAD_COALMINE}, {GOOD_MEAT, &m_iDefault_SP_MEAT_COALMINE},
            {GOOD_FISH, &m_iDefault_SP_FISH_COALMINE}}, 0);
    Assign(BUILDING_SULFURMINE,
           {{GOOD_BREAD, &m_iDefault_SP_BREAD_SULFURMINE}, {GOOD_MEAT, &m_iDefault_SP_MEAT_SULFURMINE},
            {GOOD_FISH, &m_iDefault_SP_FISH_SULFURMINE}}, 0);
    Assign(BUILDING_VEHICLEHALL, {{GOOD_IRONBAR, &m_iDefault_SP_IRONBAR_VEHICLEHALL}}, 0);
}

// The entries of the Roman, Viking and Maya alike, each from its own value.
void CBuildingSupplyPriority::CreateRaceEntries(unsigned int index)
{
    Assign(BUILDING_SMELTGOLD, {{GOOD_COAL, &m_iDefault_SP_COAL_GOLDMELT}}, index);
    Assign(BUILDING_SMELTIRON, {{GOOD_COAL, &m_iDefault_SP_COAL_IRONMELT}}, index);
    Assign(BUILDING_TOOLSMITH,
           {{GOOD_COAL, &m_iDefault_SP_COAL_TOOLSMITH}, {GOOD_IRONBAR, &m_iDefault_SP_IRONBAR_TOOLSMITH}}, index);
    Assign(BUILDING_WEAPONSMITH,
           {{GOOD_COAL, &m_iDefault_SP_COAL_WEAPONSMITH}, {GOOD_IRONBAR, &m_iDefault_SP_IRONBAR_WEAPONSMITH}}, index);
    Assign(BUILDING_SHIPYARD, {{GOOD_IRONBAR, &m_iDefault_SP_IRONBAR_SHIPYARD}}, index);
    Assign(BUILDING_BAKERY, {{GOOD_WATER, &m_iDefault_SP_WATER_BAKERY}}, index);
    Assign(BUILDING_ANIMALRANCH,
           {{GOOD_WATER, &m_iDefault_SP_WATER_ANIMALFARM}, {GOOD_GRAIN, &m_iDefault_SP_GRAIN_ANIMALRANCH}}, index);
    Assign(BUILDING_DONKEYRANCH,
           {{GOOD_WATER, &m_iDefault_SP_WATER_DONKEYFARM}, {GOOD_GRAIN, &m_iDefault_SP_GRAIN_DONKEYFARM}}, index);
}

// The 17 common entries and the 12 from CreateRaceEntries make 29, which fits the inline room.
void CBuildingSupplyPriority::CreateRomanPriorities()
{
    CreateAllRacesPriorities();
    CreateRaceEntries(1);
}

// Three more entries than the Romans make 32, the largest of the three tables, still within the
// inline 40.
void CBuildingSupplyPriority::CreateVikingPriorities()
{
    CreateAllRacesPriorities();
    CreateRaceEntries(2);
    Assign(BUILDING_SAWMILL, {{GOOD_LOG, &m_iDefault_SP_LOG_SAWMILL}}, 2);
    Assign(BUILDING_CHARCOALMAKER, {{GOOD_LOG, &m_iDefault_SP_LOG_CHARCOALMAKER}}, 2);
    Assign(BUILDING_MEADMAKERHUT, {{GOOD_WATER, &m_iDefault_SP_WATER_MEADMAKERHUT}}, 2);
}

void CBuildingSupplyPriority::CreateMayaPriorities()
{
    CreateAllRacesPriorities();
    CreateRaceEntries(3);
    // With these two the Maya table comes to 31 entries.
    Assign(BUILDING_AMMOMAKERHUT, {{GOOD_COAL, &m_iDefault_SP_COAL_AMMOMAKERHUT}}, 3);
    Assign(BUILDING_TEQUILAMAKERHUT, {{GOOD_WATER, &m_iDefault_SP_WATER_TEQUILAMAKERHUT}}, 3);
}

// A type holds a good at most once and the array is sorted by type, so one pass yields the types
// in ascending order. Consumers beyond capacity are left out without notice; the overload without
// a buffer gives the full number.
int CBuildingSupplyPriority::GetNumberOfSupplyBuildings(PILE_TYPES good, SDistributionInfo* out, int capacity) const
{
    int n = 0;
    for (const SShare& e : Shares()) {
        if (e.m_uGood != good)
            continue;
        if (n >= capacity)
            break;
        out[n].m_iBuildingType = e.m_uType;
        out[n].m_iShare = e.m_uShare;
        ++n;
    }
    return n;
}

int CBuildingSupplyPriority::GetNumberOfSupplyBuildings(PILE_TYPES good) const
{
    int n = 0;
    for (const SShare& e : Shares())
        n += e.m_uGood == good ? 1 : 0;
    return n;
}

// A negative change lowers the share, and at 0 the entry stays in the table.
void CBuildingSupplyPriority::ChangePriority(PILE_TYPES good, BUILDING_TYPES type, int change)
{
    if (!IsConsumerType(type) || !ValidGood(good))
        return;
    bool found = false;
    const int at = Find(type, good, found);
    if (!found)
        Insert(at, {static_cast<uint8_t>(type), static_cast<uint8_t>(good), 0});
    // The reference is taken after Insert, which may move the array; the index still names the
    // entry.
    SShare& e = Data()[at];
    e.m_uShare = HeldShare(int64_t{e.m_uShare} + change);
}

// Values are matched by position alone: the building type inside each element is not read. The
// caller must therefore keep the order GetNumberOfSupplyBuildings gave. Surplus values are
// ignored, and consumers beyond count keep their shares.
void CBuildingSupplyPriority::ChangePriority(PILE_TYPES good, const SDistributionInfo* in, int count)
{
    int i = 0;
    SShare* data = Data();
    for (int k = 0; k < m_uCount && i < count; ++k)
        if (data[k].m_uGood == good)
            data[k].m_uShare = HeldShare(in[i++].m_iShare);
}

// Not a pure read: a missing good is entered, which can move the array and changes what Store
// writes and what operator== finds. FindShare answers without that effect.
int CBuildingSupplyPriority::GetPriority(BUILDING_TYPES type, PILE_TYPES good)
{
    if (!IsConsumerType(type) || !ValidGood(good))
        return 0;
    bool found = false;
    const int at = Find(type, good, found);
    if (!found)
        Insert(at, {static_cast<uint8_t>(type), static_cast<uint8_t>(good), 0});
    return Data()[at].m_uShare;
}

void CBuildingSupplyPriority::Store(IJ6Chunk& chunk)
{
    CChunkFieldWriter w(chunk);
    Store(w);
    w.Flush();
}

// Writes class id, version and number of types, then for each type a head of type and good count
// followed by its goods, all in 4-byte fields. A type with two goods takes 24 bytes.
void CBuildingSupplyPriority::Store(CChunkFieldWriter& w) const
{
    CFieldSink f(w);
    f.U32(ClassID());
    f.U32(kVersion);
    f.I32(ConsumerTypeCount());
    const SShare* data = Data();
    const int count = m_uCount;
    // Runs through the array once, in step with the types. This relies on each entry's type having
    // its bit set, as an entry without one would stop k from advancing.
    int k = 0;
    for (int word = 0; word < kTypeWords; ++word)
        for (uint64_t bits = m_aTypes[word]; bits; bits &= bits - 1) {
            // The lowest set bit gives the next type, and the loop then clears it, so types come
            // out ascending, the order Load handles fastest. Bit 6 of word 1 gives type 70.
            const int type = word * 64 + std::countr_zero(bits);
            // If the type has no goods, end stays at k and only the head is written, with count 0.
            int end = k;
            while (end < count && data[end].m_uType == type)
                ++end;
            // A type lists each good once: at most 38 entries of 8 bytes.
            uint8_t* out = f.Take(kEntryBytes * static_cast<size_t>(1 + end - k));
            ByteOrder::PutLE32(out, static_cast<uint32_t>(type));
            ByteOrder::PutLE32(out + 4, static_cast<uint32_t>(end - k));
            for (out += kEntryBytes; k < end; ++k, out += kEntryBytes) {
                ByteOrder::PutLE32(out, data[k].m_uGood);
                ByteOrder::PutLE32(out + 4, data[k].m_uShare);
            }
        }
    f.Done();
}

// Reading starts at the version, so the class id that Store puts in front must already have been
// consumed.
CBuildingSupplyPriority::CBuildingSupplyPriority(IJ6Chunk& chunk)
{
    CChunkFieldReader r(chunk);
    Load(r);
    r.Sync();
}

CBuildingSupplyPriority::CBuildingSupplyPriority(CChunkFieldReader& r)
{
    Load(r);
}

namespace {

// The good and share of a stored good entry, checked: goods index the
// sector's tables; shares are weights 0 to 100.
inline void ReadGoodEntry(const uint8_t* in, uint32_t& good, uint32_t& share)
{
    good = ByteOrder::GetLE32(in);
    share = ByteOrder::GetLE32(in + 4);
    // A stored good above the int range turns negative in the cast and is refused. The share is
    // compared unsigned, so a negative one counts as huge and is refused too.
    if (!ValidGood(static_cast<int32_t>(good)) || share > static_cast<uint32_t>(kMaxShare))
        throw CJ6InvalidMapException("supply priority share");
}

// The check runs on the full 32-bit values before they are cut to bytes; otherwise a stored good
// of 257 would pass as 1.
CBuildingSupplyPriority::SShare StoredShare(int type, const uint8_t* in)
{
    uint32_t good;
    uint32_t share;
    ReadGoodEntry(in, good, share);
    return {static_cast<uint8_t>(type), static_cast<uint8_t>(good), static_cast<uint8_t>(share)};
}

// A type's goods in any order: a good stored twice keeps the later share.
struct SAnyOrder {
    using SShare = CBuildingSupplyPriority::SShare;
    // Valid goods are fewer than GOOD_TYPE_COUNT and each is kept once, so the array cannot
    // overflow however many entries are added. Only the first kept elements hold values.
    SShare goods[GOOD_TYPE_COUNT];
    int kept = 0;

    // Keeps goods ascending, ready for Replace. With goods 2 and 5 held, adding 3 shifts 5 up,
    // while adding 5 again only overwrites its share.
    void Add(SShare e)
    {
        SShare* at = std::lower_bound(goods, goods + kept, e,
                                      [](const SShare& a, const SShare& b) { return a.m_uGood < b.m_uGood; });
        if (at != goods + kept && at->m_uGood == e.m_uGood) {
            at->m_uShare = e.m_uShare;
            return;
        }
        std::copy_backward(at, goods + kept, goods + kept + 1);
        *at = e;
        ++kept;
    }
};

} // namespace

void CBuildingSupplyPriority::Load(CChunkFieldReader& r)
{
    CFieldSource f(r);
    if (f.U32() != kVersion)
        throw CJ6InvalidMapException("supply priority version");
    const int32_t types = f.I32();
    // Each type needs at least its 8-byte head, so a count the remaining bytes cannot hold is
    // refused before any type is read. A count of 0 or less loads no types.
    if (types > 0 && static_cast<uint64_t>(types) > f.BytesLeft() / kEntryBytes)
        throw CJ6InvalidMapException("supply priority count");
    // The stored order is ascending, each type and good once, so that each
    // type's goods append behind the table, read straight into its room.
    // Any other order is taken as well: a good stored twice keeps the later
    // share, a type stored twice the later goods.
    //
    // The end of the table and its free room are held here while types
    // append and handed back to the members around every other step: the
    // byte stores of the shares would make the members be read again after
    // each. A type's bit is set in the member once per type.
    constexpr int32_t kPerPiece = static_cast<int32_t>(CChunkFieldReader::kMaxTake / kEntryBytes);
    int lastType = BUILDING_NO_BUILDING;  // the greatest type loaded so far
    SShare* out = Data() + m_uCount;
    int32_t room = m_uCapacity - m_uCount;
    // Writes the locally appended end back as the count; takeUp is its counterpart and reads the
    // place and room anew after a member function may have changed them.
    const auto handBack = [&] { m_uCount = static_cast<uint16_t>(out - Data()); };
    const auto takeUp = [&] {
        out = Data() + m_uCount;
        room = m_uCapacity - m_uCount;
    };
    for (int32_t left = types; left > 0; --left) {
        const uint8_t* head = f.Take(kEntryBytes);
        const int32_t type = static_cast<int32_t>(ByteOrder::GetLE32(head));
        const int32_t count = static_cast<int32_t>(ByteOrder::GetLE32(head + 4));
        if (type <= BUILDING_NO_BUILDING || type >= BUILDING_TYPE_COUNT)
            throw CJ6InvalidMapException("supply priority building type");
        SAnyOrder any;
        // A negative count also comes this way and is treated as 0.
        if (count < GOOD_TYPE_COUNT) {
            // No more than there are goods: in one piece (taking it checks
            // that it is there).
            const int32_t n = std::max(count, 0);
            const uint8_t* in = f.Take(kEntryBytes * static_cast<size_t>(n));
            const uint8_t* const end = in + kEntryBytes * static_cast<size_t>(n);
            // A type above every earlier one belongs behind the last entry, so appending keeps the
            // array sorted. A repeated or smaller type skips this and is sorted in by Replace.
            if (type > lastType) {
                lastType = type;
                // A new type behind every other: its goods go straight into
                // the room behind the table while they ascend, and count
                // once all do.
                if (n > room) {
                    // Reserve copies only as many shares as the member count says, so the appended
                    // ones must be counted first or they would be lost when the array moves.
                    handBack();
                    Reserve(m_uCount + n);
                    takeUp();
                }
                // Writes ahead of out without counting: if the order breaks midway, out still
                // marks the true end of the table.
                SShare* o = out;
                uint32_t last = GOOD_NO_GOOD;
                for (; in != end; in += kEntryBytes, ++o) {
                    const uint32_t good = ByteOrder::GetLE32(in);
                    const uint32_t share = ByteOrder::GetLE32(in + 4);
                    // One test for order and range: the first entry that
                    // fails goes the long way, which refuses it or sorts it
                    // in (a good above the last is no longer 0).
                    if ((good <= last) | (good >= GOOD_TYPE_COUNT) | (share > static_cast<uint32_t>(kMaxShare)))
                        break;
                    last = good;
                    *o = {static_cast<uint8_t>(type), static_cast<uint8_t>(good), static_cast<uint8_t>(share)};
                }
                // Also true at once for a type without goods, which gets its bit and adds no
                // entry.
                if (in == end) {
                    AddType(type);
                    out = o;
                    room -= n;
                    continue;
                }
                // The ascending part lies behind the table; the rest is
                // sorted in.
                any.kept = static_cast<int>(o - out);
                std::copy_n(out, any.kept, any.goods);
            }
            for (; in != end; in += kEntryBytes)
                any.Add(StoredShare(type, in));
        } else {
            // Checked up front so that an impossible count is refused before any of its goods are
            // read. Count is positive here, so the cast keeps its value.
            if (static_cast<uint64_t>(count) > f.BytesLeft() / kEntryBytes)
                throw CJ6InvalidMapException("supply priority count");
            // More than there are goods cannot be in order.
            for (int32_t done = 0; done < count;) {
                // The reader hands out at most kMaxTake bytes at once, so a long list is taken in
                // pieces.
                const int32_t k = std::min(count - done, kPerPiece);
                const uint8_t* in = f.Take(kEntryBytes * static_cast<size_t>(k));
                for (int32_t i = 0; i < k; ++i)
                    any.Add(StoredShare(type, in + kEntryBytes * static_cast<size_t>(i)));
                done += k;
            }
        }
        // A type out of order must not lower the mark, or a later type could be appended in front
        // of a greater one.
        lastType = std::max(lastType, type);
        // Replace works on the member count and may move the array, so the appended entries are
        // counted before it and the local end and room are read again after it.
        handBack();
        Replace(type, any.goods, any.kept);
        takeUp();
    }
    // Types appended since the last hand-back are not in the member count until here.
    handBack();
    f.Done();
}

// Registers the class name with a factory for building objects from stored records.
void CBuildingSupplyPriority::Install()
{
    InstallPersistentClass("CBuildingSupplyPriority", &PersistentFactory<CBuildingSupplyPriority>, &m_iClassID);
}
