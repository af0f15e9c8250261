/*
 * Creates walking objects, either new ones by kind or ones rebuilt from a stored record. The
 * record path reads the header, builds the kind through the first Create and then lets the object
 * read its own fields and route.
 */
#include "Pathing/Walking.h"

#include <memory>

#include "Pathing/WalkingCatapult.h"
#include "Pathing/WalkingNormal.h"
#include "Pathing/WalkingShip.h"
#include "Pathing/WalkingWorker.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"

CWalking::~CWalking() = default;

CWalking* CWalking::Create(T_WALKING_TYPE type, int player)
{
    switch (type) {
    case WALKING_TYPE_NORMAL:
        return new CWalkingNormal(player);
    case WALKING_TYPE_WORKER:
        return new CWalkingWorker(player);
    case WALKING_TYPE_CATAPULT:
        return new CWalkingCatapult();
    case WALKING_TYPE_SHIP:
        return new CWalkingShip();
    default:
        return nullptr;
    }
}

CWalking* CWalking::Create(IJ6Chunk& chunk)
{
    CPersistence::LOAD_UINT32(chunk);
    const uint16_t version = CPersistence::LOAD_UINT16(chunk);
    if (version != kRecordVersion && version != kRecordVersion1)
        throw CJ6InvalidMapException("walking record version");
    const int32_t type = CPersistence::LOAD_INT32(chunk);
    // LoadFields does not read the flags, so they are kept here and set on the object below; their
    // low four bits are the player.
    const uint32_t flags = CPersistence::LOAD_UINT32(chunk);
    // No Store writes another kind: such a record is damaged.
    std::unique_ptr<CWalking> walking(Create(static_cast<T_WALKING_TYPE>(type), static_cast<int>(flags & 0x0F)));
    // The cast of a null pointer is null too, so one test covers unknown kinds.
    auto* base = dynamic_cast<CWalkingBase*>(walking.get());
    if (!base)
        throw CJ6InvalidMapException("walking type");
    base->m_uWalkFlags = flags;
    base->LoadFields(chunk);
    if (version >= 2)
        base->LoadRoute(chunk);
    CPersistence::LOAD_UINT32(chunk);
    // Until this release the unique_ptr frees the half-read object when a load throws.
    return walking.release();
}
