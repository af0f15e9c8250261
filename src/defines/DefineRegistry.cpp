/*
 * Hands the define-name arrays to the configuration store. A table row holds an array, its name
 * and the number of leading entries to register; RegisterDefineArrays walks the rows in order and
 * passes array and count on to AddDefines. A compile-time sum of the same counts guards the agreed
 * total, so the table, the sum and the constants in the header have to change together.
 */
#include "defines/DefineRegistry.h"

#include "baselib/ConfigManager.h"
#include "defines/DefineArrays.h"

// The object and vehicle arrays register only their types: their state and
// animation names are for the script binding alone.
const SDefineArrayRegistration g_sDefineArrayRegistrations[kDefineArrayRegistrationCount] = {
    {"asBuildingTypeStrings", asBuildingTypeStrings, kBuildingTypeStringsCount},
    {"asObjectTypeStrings", asObjectTypeStrings, kObjectTypeStringsFirstCount},
    {"asAccessoriesTypeStrings", asAccessoriesTypeStrings, kAccessoriesTypeStringsCount},
    {"asAnimalTypeStrings", asAnimalTypeStrings, kAnimalTypeStringsCount},
    {"asPileTypeStrings", asPileTypeStrings, kPileTypeStringsCount},
    {"asEffectTypeStrings", asEffectTypeStrings, kEffectTypeStringsCount},
    {"asHomlingTypeStrings", asHomlingTypeStrings, kHomlingTypeStringsCount},
    {"asVehicleTypeStrings", asVehicleTypeStrings, kVehicleTypeStringsFirstCount},
    {"asWarningTypeStrings", asWarningTypeStrings, kWarningTypeStringsCount},
    {"asSoundTypeStrings", asSoundTypeStrings, kSoundTypeStringsCount},
    {"asCheckinAnimlistDefinesStrings", asCheckinAnimlistDefinesStrings, kCheckinAnimlistDefinesStringsCount},
    {"asAnimlistDefinesStrings", asAnimlistDefinesStrings, kAnimlistDefinesStringsCount},
    {"asStringTypeStrings", asStringTypeStrings, kStringTypeStringsCount},
    {"asAnimalLandTypesStrings", asAnimalLandTypesStrings, kAnimalLandTypesStringsCount},
    {"asGuiCmdTypeStrings", asGuiCmdTypeStrings, kGuiCmdTypeStringsCount},
    {"asGuiSoundFXStrings", asGuiSoundFXStrings, kGuiSoundFXStringsCount},
};

// The sum is written out by hand and does not read the table, so a new row needs its count added
// here, kRegisteredDefineCount raised by that count and kDefineArrayRegistrationCount raised by
// one.
static_assert(kBuildingTypeStringsCount + kObjectTypeStringsFirstCount + kAccessoriesTypeStringsCount +
                      kAnimalTypeStringsCount + kPileTypeStringsCount + kEffectTypeStringsCount +
                      kHomlingTypeStringsCount + kVehicleTypeStringsFirstCount + kWarningTypeStringsCount +
                      kSoundTypeStringsCount + kCheckinAnimlistDefinesStringsCount +
                      kAnimlistDefinesStringsCount + kStringTypeStringsCount + kAnimalLandTypesStringsCount +
                      kGuiCmdTypeStringsCount + kGuiSoundFXStringsCount ==
                  kRegisteredDefineCount,
              "the registered arrays hold 3771 names");

void RegisterDefineArrays(CConfigManager& store)
{
    // A row's array name is not passed on; the store receives only the entries and their number.
    for (const SDefineArrayRegistration& r : g_sDefineArrayRegistrations)
        store.AddDefines(r.m_pTable, r.m_iCount);
}
