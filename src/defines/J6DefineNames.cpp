/*
 * Turns a numeric value into its define name by using the value as a position in the matching name
 * array. The public methods only pick the array and its limit; NameOf does the range check and the
 * read.
 */
#include "defines/J6DefineNames.h"

#include "defines/DefineArrays.h"

namespace {

// Only the first sub-table is reachable: a value past it is invalid, not a
// name of the second.
const char* NameOf(const SConfigTypeString* table, int firstCount, int value)
{
    // The unsigned cast lets one comparison cover both ends: -1 becomes 4294967295 and fails like
    // a value that is too large.
    if (static_cast<unsigned int>(value) >= static_cast<unsigned int>(firstCount))
        return CJ6DefineNames::s_cInvalidDefineName;
    // Relies on the entries standing in value order from 0, since the entry's own value is not
    // compared.
    return table[value].m_pszName;
}

} // namespace

const char* CJ6DefineNames::GetBuildingName(int type)
{
    return NameOf(asBuildingTypeStrings, kBuildingTypeStringsFirstCount, type);
}

const char* CJ6DefineNames::GetGoodName(int good)
{
    return NameOf(asPileTypeStrings, kPileTypeStringsFirstCount, good);
}

const char* CJ6DefineNames::GetHomlingName(int type)
{
    return NameOf(asHomlingTypeStrings, kHomlingTypeStringsFirstCount, type);
}

const char* CJ6DefineNames::GetAnimalName(int kind)
{
    return NameOf(asAnimalTypeStrings, kAnimalTypeStringsFirstCount, kind);
}

const char* CJ6DefineNames::GetStringIDName(int id)
{
    return NameOf(asStringTypeStrings, kStringTypeStringsFirstCount, id);
}

const char* CJ6DefineNames::GetSoundName(int id)
{
    return NameOf(asSoundTypeStrings, kSoundTypeStringsFirstCount, id);
}
