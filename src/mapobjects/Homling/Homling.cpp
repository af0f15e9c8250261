#include "mapobjects/Homling/Homling.h"

#include "baselib/ClassRegistry.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/Homling/HomlingMgr.h"

uint32_t CHomling::m_iClassID = 0xFFFFFFFFu;

namespace {
CPersistentClassInstaller s_cInstall("CHomling", &CHomling::New, &CHomling::m_iClassID);
} // namespace

void* CHomling::operator new(std::size_t size)
{
    return g_cHomlingMgr.alloc(size);
}

void CHomling::operator delete(void* p) noexcept
{
    g_cHomlingMgr.release_nothrow(p);
}

CPersistence* CHomling::New(IJ6Chunk& chunk)
{
    return new CHomling(chunk);
}

CHomling::CHomling(int type, int id) : IMovingEntity(id)
{
    m_uKind = 0;
    m_uType = static_cast<uint8_t>(type);
    SetActivity(kWalking);
    m_uStepRemaining = 0;
    m_uFlags &= ~(0x100u | 0x800u | 0x2000u | 0x10000u | 0x20000u);
}

CHomling::~CHomling()
{
    delete m_pRole;
}

CHomling::CHomling(int x, int y, int type, int player, IHomlingRole* role, int id) : IMovingEntity(id), m_pRole(role)
{
    m_uKind = kKind;
    m_uType = static_cast<uint8_t>(type);
    m_iPosition = y << 16 | x;
    m_uOwner = static_cast<uint8_t>(player << 4);
}

CHomling::CHomling(int x, int y, int player, IHomlingRole* role, int id) : CHomling(x, y, kDoorType, player, role, id) {}

CHomling::CHomling(IJ6Chunk& chunk) : IMovingEntity(chunk)
{
    if (chunk.LoadUnsigned32() != kRecordVersion)
        throw CJ6InvalidMapException("homling record version");
}

void CHomling::Store(IJ6Chunk& chunk)
{
    IMovingEntity::Store(chunk);
    chunk.SaveUnsigned32(kRecordVersion);
}

void CHomling::Delete() {}
SGfxObjectInfo* CHomling::GetGfxInfos() { return nullptr; }
int CHomling::Increase(int n) { return IMovingEntity::Increase(n); }
int CHomling::Decrease(int n) { return IMovingEntity::Decrease(m_pRole ? m_pRole->Decrease(n) : n); }
int CHomling::MaxHitpoints() const { return 0; }
void CHomling::SetObserverTarget(T_OBSERVER_TARGET target, int id)
{
    if (m_pRole)
        m_pRole->SetObserverTarget(target, id);
}
int CHomling::GetObserverTarget(T_OBSERVER_TARGET target) const { return m_pRole ? m_pRole->GetObserverTarget(target) : 0; }
int CHomling::GetGroupFlags() const { return m_pRole ? m_pRole->GetGroupFlags() : 0; }
int CHomling::SetGroupFlags(int flags) { return m_pRole ? m_pRole->SetGroupFlags(flags) : 0; }
int CHomling::SetGroupFlagBits(int bits) { return m_pRole ? m_pRole->SetGroupFlagBits(bits) : 0; }
int CHomling::ClearGroupFlagBits(int bits) { return m_pRole ? m_pRole->ClearGroupFlagBits(bits) : 0; }
void CHomling::LogicUpdate() {}
void CHomling::ConvertEventIntoGoal(CEntityEvent* event)
{
    if (m_pRole)
        m_pRole->ConvertEventIntoGoal(this, event);
}
void CHomling::NewToDoList(std::list<CEntityTask>* list, int id) { IMovingEntity::NewToDoList(list, id); }
bool CHomling::IsUnEmployed() { return m_pRole && m_pRole->IsUnEmployed(); }
CWarriorBehavior* CHomling::GetWarriorBehavior() { return m_pRole ? m_pRole->GetWarriorBehavior() : nullptr; }
int CHomling::Walk() { return kNoWalking; }
int CHomling::WalkDir(int code) { return code; }
void CHomling::TakeWaitList() {}
void CHomling::TakeAnimList(int index) {}
void CHomling::AttachToBuilding(int building) {}
void CHomling::GetPatchGfx(SGfxPatchObject& patch) {}
void CHomling::ChangeType(int type, bool takeWaitList, bool offer) {}
void CHomling::NewRole(IHomlingRole* role)
{
    delete m_pRole;
    m_pRole = role;
}
void CHomling::MarkSourcePile2AsUnused() {}
void CHomling::MarkSourcePile3AsUnused() {}
void CHomling::DrawingOffset(float& x, float& y)
{
    x = m_pRole ? m_pRole->m_fScreenOffsetX : 0.0f;
    y = m_pRole ? m_pRole->m_fScreenOffsetY : 0.0f;
}
int CHomling::TaskIndex() const { return 0; }
