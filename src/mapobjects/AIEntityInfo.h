#pragma once
// The record that a computer player's AI hangs on an entity: which task
// force holds it, its neighbours there and the AI's per-entity data. The
// entity owns it and deletes it, which takes it out of its task force at
// once, so a dead unit leaves its squad before any agent runs again.
#include <cstdint>
#include <memory>

class CAIEntityInfo;

// A task force or reservoir as the entity records see it (the AI's task
// forces implement it). RemoveEntity answers 4 when it took the record out.
class IAITaskForce {
public:
    virtual int RemoveEntity(CAIEntityInfo* info) = 0;

protected:
    ~IAITaskForce() = default;
};

enum T_AI_ENTITY_INFO_EX_CLASS : int32_t {
    AI_ENTITY_INFO_EX_TOWER = 0,
};

// Extra data of one kind hung on an entity record.
class CAIEntityInfoEx {
public:
    explicit CAIEntityInfoEx(T_AI_ENTITY_INFO_EX_CLASS kind) : m_eKind(kind) {}
    virtual ~CAIEntityInfoEx() = default;

    T_AI_ENTITY_INFO_EX_CLASS Kind() const { return m_eKind; }

    // A free-standing extension of the kind; null for a kind that has none.
    static std::unique_ptr<CAIEntityInfoEx> CreateExtendedInfo(int kind);

private:
    T_AI_ENTITY_INFO_EX_CLASS m_eKind;
};

// A tower's fighter values around it at its last evaluation.
class CAIEntityInfoTower final : public CAIEntityInfoEx {
public:
    CAIEntityInfoTower() : CAIEntityInfoEx(AI_ENTITY_INFO_EX_TOWER) {}

    int32_t m_iOwnValue = 0;
    int32_t m_iAlliedValue = 0;
    int32_t m_iEnemyValue = 0;
};

class CAIEntityInfo {
public:
    explicit CAIEntityInfo(int id = 0) : m_uEntity(static_cast<uint16_t>(id)) {}
    virtual ~CAIEntityInfo();
    CAIEntityInfo(const CAIEntityInfo&) = delete;
    CAIEntityInfo& operator=(const CAIEntityInfo&) = delete;

    // The extension of the kind, made (in place of another kind's) when
    // missing; null for a kind that has none.
    CAIEntityInfoEx* ExtendedInfo(int kind);
    CAIEntityInfoEx* Extension() const { return m_pExtension.get(); }

    uint16_t m_uEntity;
    uint16_t m_uLink = 0;   // a tower's occupying unit, or that unit's tower
    uint32_t m_uTick = 0;   // last order (unit) or evaluation (tower)
    IAITaskForce* m_pTaskForce = nullptr;
    CAIEntityInfo* m_pPrevious = nullptr;
    CAIEntityInfo* m_pNext = nullptr;

private:
    std::unique_ptr<CAIEntityInfoEx> m_pExtension;
};
