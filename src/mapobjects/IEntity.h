#pragma once
// The root of every map object: people units, vehicles, ships, buildings,
// piles, nature and decoration objects, animals. It carries the fields that
// the other subsystems read straight through the entity table, the link
// into the war map and the optional AI record, and it writes the first part
// of every entity record. Entities are reached by their 16-bit id through
// CMapObjectMgr::m_vEntities.
//
// Record (after the class id): version 2 (u32), id (u16), type (u8),
// position (i32), amount (u8), kind (u8), owner (u8), flags (u32), unique
// id (u32); little-endian, no padding. The AI record and the war-map links
// are not stored.
#include <cstdint>

#include "baselib/Persistence.h"
#include "mapobjects/ObserverTarget.h"
#include "mapobjects/WarMapNode.h"
#include "world/WorldFlags.h"

class CAIEntityInfo;
class CEntityEvent;
struct SGfxObjectInfo;
struct SMiniMapColor;

class IEntity : public CPersistence {
public:
    static constexpr uint32_t kRecordVersion = 2;

    // A new entity under an id from CMapObjectMgr::GetFreeSlot, registered
    // with a new unique id at once (before the derived constructors run).
    explicit IEntity(int id);
    // Reads the record and registers the entity under the stored id with
    // its stored unique id. Raises CJ6InvalidMapException, unregistered, on
    // another version, an id outside 7 to 0xFFFE or already taken, a
    // position off the map or an owner above 8.
    explicit IEntity(IJ6Chunk& chunk);
    // Unlinks from the war map, deletes the AI record, clears the flags and
    // marks the unique id destroyed; an entry of the table that still names
    // this object is emptied.
    ~IEntity() override;
    IEntity(const IEntity&) = delete;
    IEntity& operator=(const IEntity&) = delete;

    void Store(IJ6Chunk& chunk) override;
    // Nothing is selected after loading.
    virtual void PostLoadInit();
    // Called by CMapObjectMgr::Kill; concrete classes leave the map, the
    // update wheel and their managers here.
    virtual void Delete() {}
    virtual SGfxObjectInfo* GetGfxInfos() = 0;
    // amount := min(amount + n, 255); the new amount.
    virtual int Increase(int n);
    // Nothing for n < 1; the amount falls by n, and an entity whose amount
    // reaches 0 is killed (credited to the attacker of the two-argument form).
    virtual int Decrease(int n);
    virtual int Decrease(int n, int attackerPlayer);
    virtual int Take(int n) { return 0; }
    virtual int Amount() const { return m_uAmount; }
    virtual int MaxHitpoints() const { return 0; }
    virtual void DbgPrint(int level, const char* text) {}
    // A position >= 0 becomes the entity's; writes the id into the
    // map-object layer and links the entity into the war map.
    virtual void PlaceInMapObjectLayer(int position);
    virtual void RemoveFromMapObjectLayer();
    virtual int GetGoodType() const { return 0; }
    virtual void Detach(int id) {}
    virtual void SetObserverTarget(T_OBSERVER_TARGET target, int id) {}
    virtual int GetObserverTarget(T_OBSERVER_TARGET target) const { return 0; }
    // Links into the war map only when ready.
    virtual void AddToWarMap();
    // Entities without an event queue ignore events.
    virtual void SetEvent(const CEntityEvent& event) {}
    virtual int GetGroupFlags() const { return 0; }
    virtual int SetGroupFlags(int flags) { return 0; }
    virtual int SetGroupFlagBits(int bits) { return 0; }
    virtual int ClearGroupFlagBits(int bits) { return 0; }

    // Element index of the position.
    int WorldIdx() const;
    int X() const { return static_cast<int>(static_cast<uint32_t>(m_iPosition) & 0xFFFF); }
    int Y() const { return static_cast<int>(static_cast<uint32_t>(m_iPosition) >> 16); }
    int OwnerPlayer() const { return m_uOwner >> 4; }
    int Race() const { return m_uOwner & 0x0F; }
    bool IsAlive() const { return (m_uFlags & 0x03000000u) != 0; }
    void RemoveFromMapObjectLayerIfNecessary();
    void RemoveFromAllGroups();
    // Deletes the current AI record and keeps the new one.
    void SetAIEntityInfoPtr(CAIEntityInfo* info);
    CAIEntityInfo* GetAIEntityInfoPtr() const { return m_pAIEntityInfo; }
    // The minimap colour of the entity, or null (no owner, no kind, or its
    // group filtered out).
    const SMiniMapColor* GetMiniMapColor() const;

    // The attacker of the two-argument Decrease under way, else 0.
    static int32_t s_iEntityDecreaseAttackerPlayerId;
    // The colour GetMiniMapColor hands out.
    static SMiniMapColor m_sGfxColor;

    // What the update wheel's tick and a booking read and write of an
    // entity (its table of virtual functions, flags, id, animated mark and
    // booked slot) lies in the first kWheelHeadBytes: an entity starts on a
    // 16-byte boundary, so that a due entity costs one cache line, not two.
    static constexpr int kWheelHeadBytes = 16;
    uint32_t m_uFlags;
    uint16_t m_uId;

    // Set by IAnimatedEntity: the update wheel books only animated entities.
    bool IsAnimated() const { return m_bAnimated; }

protected:
    bool m_bAnimated = false;

public:
    // The update-wheel slot an animated entity is booked in (0 to 31), or -1.
    int8_t m_iBookedSlot = -1;
    uint32_t m_uUniqueId;
    uint8_t m_uKind;
    uint8_t m_uType;
    uint8_t m_uOwner;
    uint8_t m_uAmount;
    CAIEntityInfo* m_pAIEntityInfo;
    int32_t m_iPosition;
    CWarMapNode m_cWarMapNode;
};
