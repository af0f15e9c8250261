#include "baselib/ClassRegistry.h"

#include <cstring>

// The ids run from 1 without gaps, so entry i holds id i + 1; PersistentClassName indexes by that
// rule instead of searching.
const SPersistentClass kPersistentClasses[kPersistentClassCount] = {
    {1, "CBuilding"},
    {2, "CHomling"},
    {3, "CPile"},
    {4, "CLandAnimal"},
    {5, "CPlant"},
    {6, "CStone"},
    {7, "CTree"},
    {8, "CShadowHerb"},
    {9, "CDecoObject"},
    {10, "CAnyWherePileRole"},
    {11, "CBuildingSitePileRole"},
    {12, "CDeliverPileRole"},
    {13, "CProductionPileRole"},
    {14, "CStoragePileRole"},
    {15, "CTradePileRole"},
    {16, "CAnimalRanchRole"},
    {17, "CBarrackRole"},
    {18, "CBigTempleRole"},
    {19, "CBuildingSiteRole"},
    {20, "CCastleRole"},
    {21, "CDarkTempleRole"},
    {22, "CEyeCatcherRole"},
    {23, "CFarmBuildingRole"},
    {24, "CGatherBuildingRole"},
    {25, "CLookoutTowerRole"},
    {26, "CMilitaryBuildingRole"},
    {27, "CMineRole"},
    {28, "CProductionBuildingRole"},
    {29, "CResidenceBuildingRole"},
    {30, "CSimpleBuildingRole"},
    {31, "CSmallTempleRole"},
    {32, "CStorageBuildingRole"},
    {33, "CTradingBuildingRole"},
    {34, "CWorkshopBuildingRole"},
    {35, "CWorkUpBuildingRole"},
    {36, "CBuilderRole"},
    {37, "CCarrierRole"},
    {38, "CDarkGardenerRole"},
    {39, "CDiggerRole"},
    {40, "CHunterRole"},
    {41, "CDonkeyRole"},
    {42, "CDoorRole"},
    {43, "CFleeRole"},
    {44, "CFreeWorkerRole"},
    {45, "CGardenerRole"},
    {46, "CGeologistRole"},
    {47, "CHouseWorkerRole"},
    {48, "CMushroomFarmerRole"},
    {49, "CPioneerRole"},
    {50, "CPriestRole"},
    {51, "CSaboteurRole"},
    {52, "CShamanRole"},
    {53, "CSlaveRole"},
    {54, "CSoldierRole"},
    {55, "CThiefRole"},
    {56, "CTowerSoldier"},
    {57, "CCart"},
    {58, "CRomanCatapult"},
    {59, "CMayaCatapult"},
    {60, "CVikingCatapult"},
    {61, "CFerryShip"},
    {62, "CTransportShip"},
    {63, "CWarShip"},
    {64, "CEntityTask"},
    {65, "CEntityEvent"},
    {66, "CEcoSector"},
    {67, "CGoodTransportPriority"},
    {68, "CBuildingSupplyPriority"},
    {69, "CDarkMushroomFarmRole"},
    {70, "CRomanWarShip"},
    {71, "CMayaWarShip"},
    {72, "CVikingWarShip"},
    {73, "CSquadLeaderRole"},
};

namespace {

struct SInstalled {
    CPersistence::Factory factory;
    uint32_t* classIdField;
};
// Constant-initialised, so installers running during static initialisation
// find it ready.
SInstalled s_sInstalled[kPersistentClassCount + 1];
// Receives the id of a class that has no id field installed, so that registration has a lasting
// variable to refer to.
uint32_t s_uPlaceholderIds[kPersistentClassCount + 1];
bool s_bRegisterClassesCalled = false;

// Stands for a class whose subsystem has not installed its factory.
CPersistence* NotInstalled(IJ6Chunk&)
{
    throw CPersistence::BadClassID();
}

} // namespace

uint32_t PersistentClassId(const char* name)
{
    if (!name)
        return 0;
    // A linear search with exact, case-sensitive comparison; 0 can mean "not found" because ids
    // start at 1.
    for (const SPersistentClass& c : kPersistentClasses)
        if (std::strcmp(c.name, name) == 0)
            return c.id;
    return 0;
}

const char* PersistentClassName(uint32_t id)
{
    // Id 1 reads entry 0 and id 73 reads entry 72; 0 and 74 give null.
    return id >= 1 && id <= kPersistentClassCount ? kPersistentClasses[id - 1].name : nullptr;
}

bool InstallPersistentClass(const char* name, CPersistence::Factory factory, uint32_t* classIdField)
{
    const uint32_t id = PersistentClassId(name);
    if (id == 0 || !factory)
        return false;
    // Installing the same name again replaces the earlier factory and field.
    s_sInstalled[id] = {factory, classIdField};
    if (s_bRegisterClassesCalled) {
        uint32_t dummy;
        CPersistence::RegisterClassWhithId(classIdField ? *classIdField : dummy, factory, id);
    }
    return true;
}

bool IsPersistentClassInstalled(uint32_t id)
{
    // NotInstalled is never stored in a slot, so a non-null factory here is an installed one. Slot
    // 0 stays unused.
    return id >= 1 && id <= kPersistentClassCount && s_sInstalled[id].factory != nullptr;
}

void RegisterClasses()
{
    if (s_bRegisterClassesCalled)
        return;
    for (const SPersistentClass& c : kPersistentClasses) {
        const SInstalled& in = s_sInstalled[c.id];
        uint32_t& field = in.classIdField ? *in.classIdField : s_uPlaceholderIds[c.id];
        // Each class gets exactly its table id, whatever was registered
        // before: the ids are the save format.
        CPersistence::RegisterClassWhithId(field, in.factory ? in.factory : &NotInstalled, c.id);
    }
    // Only ever raises the counter, to 74 at the least, which keeps it beyond the table's ids; a
    // higher value stays.
    if (CPersistence::m_iNextClassID <= kPersistentClassCount)
        CPersistence::m_iNextClassID = kPersistentClassCount + 1;
    s_bRegisterClassesCalled = true;
}
