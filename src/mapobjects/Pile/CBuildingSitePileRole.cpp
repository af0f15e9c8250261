/*
 * Keeps the material of a construction site for the site while it works and opens it to the sector
 * while it is stopped. Stopping and starting both release those who have business with the pile
 * before the offer changes. Arriving goods are reported to the building.
 */
#include "mapobjects/Pile/CBuildingSitePileRole.h"

#include "baselib/ClassRegistry.h"
#include "mapobjects/Pile/CPile.h"

uint32_t CBuildingSitePileRole::m_iClassID = 0xFFFFFFFFu;

namespace {
CPersistentClassInstaller s_cInstall("CBuildingSitePileRole", &CBuildingSitePileRole::New, &CBuildingSitePileRole::m_iClassID);
}

CBuildingSitePileRole::CBuildingSitePileRole(IJ6Chunk& chunk) : IPileRole(chunk)
{
    LoadKind(chunk);
}

CPersistence* CBuildingSitePileRole::New(IJ6Chunk& chunk)
{
    return new CBuildingSitePileRole(chunk);
}

void CBuildingSitePileRole::Store(IJ6Chunk& chunk)
{
    IPileRole::Store(chunk);
    StoreKind(chunk);
}

void CBuildingSitePileRole::Init(CPile* pile)
{
    IPileRole::Init(pile);
    pile->m_uRoleId = SITE;
    pile->m_uOfferable = 0;
}

void CBuildingSitePileRole::Increase(CPile* pile, int)
{
    TellBuildingOfArrival(pile);
}

void CBuildingSitePileRole::SubjectStopped(CPile* pile)
{
    pile->NotifyTargetDieAndDetachAllObservers();
    pile->m_uOfferable = 1;
    pile->Offer(0, 0);
}

void CBuildingSitePileRole::SubjectStarted(CPile* pile)
{
    // Carriers that came for offered material are released first, so that the working site keeps
    // it.
    pile->NotifyTargetDieAndDetachAllObservers();
    pile->CancelCompleteOfferIfInOfferList(0);
    pile->m_uOfferable = 0;
}
