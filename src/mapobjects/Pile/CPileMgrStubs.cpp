// The manager calls the pile and its roles need, until the manager's own
// versions land (this file goes then).
#include "baselib/QWException.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CAnyWherePileRole.h"
#include "mapobjects/Pile/CBuildingSitePileRole.h"
#include "mapobjects/Pile/CDeliverPileRole.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/CProductionPileRole.h"
#include "mapobjects/Pile/CStoragePileRole.h"

// Id 0 stands for no pile and is ignored, as is a call made while there is no map object manager.
void CPileMgr::DeletePile(int id)
{
    if (id != 0 && g_pMapObjectMgr)
        g_pMapObjectMgr->Kill(id, 0);
}

// A kind without a case, TRADE among them, yields null, so the caller has to test the result
// before giving it to a pile. The caller owns the new role.
IPileRole* CPileMgr::CreatePileRole(int kind)
{
    switch (kind) {
    case IPileRole::PRODUCTION: return new CProductionPileRole();
    case IPileRole::DELIVER: return new CDeliverPileRole();
    case IPileRole::STORAGE: return new CStoragePileRole();
    case IPileRole::ANYWHERE: return new CAnyWherePileRole();
    case IPileRole::SITE: return new CBuildingSitePileRole();
    default: return nullptr;
    }
}

// The kind picks the class expected next in the chunk. An unlisted kind raises instead of
// returning null, because the reader could not tell how to go on behind an unknown role.
IPileRole* CPileMgr::LoadPileRole(IJ6Chunk& chunk, int kind)
{
    switch (kind) {
    case IPileRole::PRODUCTION: return CPersistence::NewAs<CProductionPileRole>(chunk);
    case IPileRole::DELIVER: return CPersistence::NewAs<CDeliverPileRole>(chunk);
    case IPileRole::STORAGE: return CPersistence::NewAs<CStoragePileRole>(chunk);
    case IPileRole::ANYWHERE: return CPersistence::NewAs<CAnyWherePileRole>(chunk);
    case IPileRole::SITE: return CPersistence::NewAs<CBuildingSitePileRole>(chunk);
    default: throw CJ6InvalidMapException("pile role kind");
    }
}

// Leaves the good as it is and ignores the race.
int CPileMgr::ConvertGoodType(int good, int)
{
    return good;
}
