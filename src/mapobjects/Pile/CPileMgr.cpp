/*
 * Makes, finds and deletes piles by entity id and passes the logic's calls on to the pile behind
 * an id. Creation joins a role from a table indexed by role kind, a free entity slot and a new
 * pile that takes over the role; deletion goes through the map object manager's Kill. Calls by id
 * resolve through PileAt, so an id of another entity kind ends in 0, false or no action. The role
 * table is static and serves both new and stored roles, while the pile count belongs to the
 * manager object.
 */
#include "mapobjects/Pile/CPileMgr.h"

#include "baselib/DbgReport.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/RoleKindTable.h"
#include "mapobjects/Pile/CAnyWherePileRole.h"
#include "mapobjects/Pile/CBuildingSitePileRole.h"
#include "mapobjects/Pile/CDeliverPileRole.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CProductionPileRole.h"
#include "mapobjects/Pile/CStoragePileRole.h"
#include "mapobjects/Pile/IPileRole.h"

CPileMgr g_cPileMgr;

namespace {

// The table needs a plain function per role class, because C++ gives a constructor no address of
// its own.
template <class Role>
IPileRole* MakeRole()
{
    return new Role();
}

} // namespace

// Kind 4, the trade pile role, is entered by the pile subsystem's install.
CPileMgr::SRoleKind CPileMgr::s_aRoleKinds[kRoleKinds] = {
    {&MakeRole<CProductionPileRole>, &CProductionPileRole::m_iClassID},
    {&MakeRole<CDeliverPileRole>, &CDeliverPileRole::m_iClassID},
    {&MakeRole<CStoragePileRole>, &CStoragePileRole::m_iClassID},
    {&MakeRole<CAnyWherePileRole>, &CAnyWherePileRole::m_iClassID},
    {},
    {&MakeRole<CBuildingSitePileRole>, &CBuildingSitePileRole::m_iClassID},
};

CPileMgr::CPileMgr() : MemoryAllocator(kBlockSize, kBlocksPerRefill) {}

// The cast relies on the kind byte alone, so no other entity class may carry kind 16.
CPile* CPileMgr::PileAt(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    return e && e->m_uKind == CPile::kKind ? static_cast<CPile*>(e) : nullptr;
}

IPileRole* CPileMgr::CreatePileRole(int kind)
{
    // An entry can lie inside the range and still have no maker: kind 4 stays empty until
    // SetRoleKind fills it.
    if (kind >= 0 && kind < kRoleKinds && s_aRoleKinds[kind].m_pCreate)
        return s_aRoleKinds[kind].m_pCreate();
    QWSupportDbgReportF(DBG_ERROR, __FILE__, __LINE__,
                        "Internal Error (P0)! Aborting!\nInterner Fehler (P0) aufgetreten! Programm wird beendet!");
    return nullptr;
}

IPileRole* CPileMgr::LoadPileRole(IJ6Chunk& chunk, int kind)
{
    return RoleKindTable::Load<IPileRole>(chunk, kind, s_aRoleKinds, "pile role kind", "pile role of another kind");
}

CPileMgr::SRoleKind CPileMgr::SetRoleKind(int kind, SRoleKind entry)
{
    return RoleKindTable::Set(s_aRoleKinds, kind, entry);
}

int CPileMgr::AddPile(int x, int y, int good, int amount, int roleKind, int gfxVariant, int patchMode, int patchX,
                      int patchY)
{
    // Tested before anything is made, so a refusal here has nothing to undo.
    if (m_iNumPiles >= kMaxPiles)
        return 0;
    IPileRole* role = CreatePileRole(roleKind);
    if (!role)
        return 0;
    const int id = CMapObjectMgr::GetFreeSlot();
    if (id < 0) {
        // The role would be lost with no pile to own it.
        delete role;
        return 0;
    }
    // Counted before construction, because the role's Init runs inside the constructor and may
    // already delete an empty loose pile, which counts down again.
    ++m_iNumPiles;
    // The pointer is dropped on purpose: the pile may be gone by now, so only the id is used from
    // here on.
    new CPile(x, y, good, amount, role, id, gfxVariant, patchMode, patchX, patchY);
    return id;
}

void CPileMgr::DeletePile(int id)
{
    const CPile* pile = PileAt(id);
    // A pile already on its way out is counted down once only.
    if (!pile || (pile->m_uUniqueId & UNIQUE_ID_KILLED) || !g_pMapObjectMgr)
        return;
    // Reached once per pile, since the killed flag stops a second call above.
    --m_iNumPiles;
    g_pMapObjectMgr->Kill(id, 0);
}

bool CPileMgr::AttachAndIncAmountLeaving(int pile, int entity, int n, int target)
{
    CPile* p = PileAt(pile);
    return p && p->AttachAndIncAmountLeaving(entity, n, static_cast<T_OBSERVER_TARGET>(target));
}

bool CPileMgr::AttachAndIncAmountComing(int pile, int entity)
{
    CPile* p = PileAt(pile);
    return p && p->AttachAndIncAmountComing(entity);
}

void CPileMgr::DetachEntity(int pile, int entity)
{
    if (CPile* p = PileAt(pile))
        p->DetachEntity(entity);
}

int CPileMgr::CalcUrgent(int pile) const
{
    const CPile* p = PileAt(pile);
    return p ? p->CalcUrgent() : 0;
}

void CPileMgr::Occupied(int pile, int sector)
{
    if (CPile* p = PileAt(pile))
        p->Occupied(sector);
}

void CPileMgr::SetFree(int pile, int sector)
{
    if (CPile* p = PileAt(pile))
        p->SetFree(sector);
}

void CPileMgr::NotifyChangeEcoSector(int pile, int oldSector, int newSector)
{
    if (CPile* p = PileAt(pile))
        p->NotifyChangeEcoSector(oldSector, newSector);
}

int CPileMgr::ChangeGoodTypeUnforseen(int id, int good)
{
    CPile* pile = PileAt(id);
    IPileRole* role = pile ? pile->Role() : nullptr;
    // Goes to the role and not straight to the pile, so that a role can inform its building of the
    // new good.
    return role ? role->ChangeGoodTypeUnforseen(pile, good) : 0;
}
