#pragma once
// The future-event wheel: one fixed table of 16384 records of 24 bytes
// linked by 16-bit indices. Record 1 heads the free list, records 2 to 33
// head the 32 buckets (bucket = due tick & 31), records 34 to 16383 hold
// events. Each tick walks one bucket; events of a later turn stay put.
// A record is always in exactly one list between ticks.
//
// Ambient life books its moving animals (kind 7) on the same wheel; they
// are no logic state, so the state hash leaves them out and takes the
// other events by bucket and order, never by their index.
#include <array>
#include <cstddef>
#include <cstdint>

#include "baselib/QWObject.h"
#include "logic/IFutureEvents.h"

class CFutureEvents final : public IFutureEvents, public CQWObject {
public:
    static constexpr int kRecords = 16384;
    static constexpr int kFreeHead = 1;
    static constexpr int kFirstBucket = 2;
    static constexpr int kBuckets = 32;
    static constexpr int kFirstEvent = 34;
    static constexpr int kEventRecords = kRecords - kFirstEvent;  // 16350
    static constexpr int kRecordSize = 24;
    static constexpr uint32_t kTableBytes = kRecords * kRecordSize;  // 393216
    static constexpr uint32_t kSignatureStart = 0x67127912;
    static constexpr uint32_t kSignatureEnd = 0x75903184;
    static constexpr uint32_t kFullForm = 0xFFFFFFFFu;
    static constexpr int kExecutors = 10;

    struct SFutureEvent {
        uint8_t m_uKind;
        uint8_t m_uReserved;
        uint16_t m_uEntityId;
        uint32_t m_uEntityCheck;
        uint32_t m_uDueTick;
        uint32_t m_uParam1;
        uint32_t m_uParam2;
        uint16_t m_uPrev;
        uint16_t m_uNext;
    };
    static_assert(sizeof(SFutureEvent) == kRecordSize, "24-byte records");
    static_assert(offsetof(SFutureEvent, m_uPrev) == 20 && offsetof(SFutureEvent, m_uNext) == 22, "saved layout");

    CFutureEvents();
    ~CFutureEvents() override = default;

    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;
    void Release() override { delete this; }
    int AddFutureEvent32(T_FUTURE_EVENT kind, uint32_t delay, uint32_t entityId, uint32_t param1,
                         uint32_t param2) override;
    void Execute() override;
    int FreeRecords() const override { return m_iFreeRecords; }
    uint64_t StateHash() const;

    void Init();
    // Links record index directly behind record head.
    void AddFutureEventToList(unsigned int head, unsigned int index);
    // Unlinks the record and zeroes both links.
    void RemoveFutureEventFromList(unsigned int index);
    // Moves the events into the lowest event records and sets the count
    // used by the compact form; only while the count is -1.
    void Compactify();

    // Terrain conversion: grades an element towards type 32 (levels 1 to 3).
    static void ShortcutSetScreeSnow(int element, int level);

    int32_t Count() const { return m_iCount; }
    const SFutureEvent& Record(int index) const { return m_aRecords[static_cast<size_t>(index)]; }
    // Records in use (kind not 0).
    int PendingEvents() const;
    // The raw table in saved byte order (little-endian).
    void StoreRecords(uint8_t* out, int first, int count) const;
    // Raises CJ6InvalidMapException unless every link lies below limit, every
    // event record below limit is in exactly one well-formed list (the free
    // list from record 1 only when withFreeList) and each bucket holds only
    // events of kinds 1 to 9 due in that bucket. The number of events below
    // limit.
    int Validate(int limit, bool withFreeList) const;

private:
    using Executor = void (*)(const SFutureEvent&);
    static const std::array<Executor, kExecutors> m_pExecuteFunctions;
    static void ExecuteNone(const SFutureEvent&) {}
    static void ExecuteChangeEntityFlags(const SFutureEvent& e);
    static void ExecuteDamageEntity(const SFutureEvent& e);
    static void ExecuteCastSpell(const SFutureEvent& e);
    static void ExecuteSpellShortcut(const SFutureEvent& e);
    static void ExecuteCrushBuilding(const SFutureEvent& e);
    static void ExecuteVehicleFire(const SFutureEvent& e);
    static void ExecuteMovingAnimalUpdate(const SFutureEvent& e);
    static void ExecuteEnslaveHomling(const SFutureEvent& e);
    static void ExecuteFreeServant(const SFutureEvent& e);

    void DropEvent(unsigned int index);
    static SFutureEvent ReadRecord(const uint8_t* in);
    void LoadRecords(const uint8_t* in, int first, int count);
    void LinkFreeFrom(int first);
    void MoveEvent(int from, int to);

    int32_t m_iCount = -1;
    int m_iFreeRecords = kEventRecords;
    // Left unset here: Init zeroes and links the table once.
    std::array<SFutureEvent, kRecords> m_aRecords;
};
