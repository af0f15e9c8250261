/*
 * Supplies the receiver of eco-sector notices, which falls back to a built-in id source when none
 * is set.
 */
#include "Pathing/EcoSectorIdSource.h"

#include "Pathing/Tiling.h"

namespace {
CEcoSectorIdSource s_cIdSource;
IEcoSectorNotices* s_pNotices = &s_cIdSource;
} // namespace

int CEcoSectorIdSource::NotifyCreateEcoSector(int)
{
    // A negative size marks a free id. Nothing is reserved here: until the size changes, the next
    // call returns the same id. 0 means none is free.
    for (int id = 1; id < CTiling::kEcoSectors; ++id)
        if (CTiling::m_iEcoSectorSizes[id] < 0)
            return id;
    return 0;
}

IEcoSectorNotices& EcoSectorNotices()
{
    return *s_pNotices;
}

void SetEcoSectorNotices(IEcoSectorNotices* notices)
{
    s_pNotices = notices ? notices : &s_cIdSource;
}
