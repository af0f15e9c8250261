// The manager's side-bar fillers hand over to the records' own file.
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingRecords.h"

// The last, unnamed argument is dropped in the menu fillers as in the others: the record functions
// need only the record and the refresh flag.
void CHomlingMgr::FillSoldierMenu(CInfoExchange* record, bool refresh, bool)
{
    HomlingRecords::FillSoldierMenu(record, refresh);
}

void CHomlingMgr::FillSpecialistMenu(CInfoExchange* record, bool refresh, bool)
{
    HomlingRecords::FillSpecialistMenu(record, refresh);
}

void CHomlingMgr::FillFreeCarrier(CInfoExchange* record, bool refresh, int)
{
    HomlingRecords::FillFreeCarrier(record, refresh);
}

void CHomlingMgr::FillSpecialistProduction(CInfoExchange* record, bool refresh, int)
{
    // Passes the manager itself as the source of player-wide counts, which a single sector cannot
    // supply; FillHomlingAmount does the same.
    HomlingRecords::FillSpecialistProduction(*this, record, refresh);
}

void CHomlingMgr::FillHomlingAmount(CInfoExchange* record, bool refresh, int)
{
    HomlingRecords::FillHomlingAmount(*this, record, refresh);
}

int CHomlingMgr::GetUserESInMiddleOfTheScreen()
{
    return HomlingRecords::GetUserESInMiddleOfTheScreen();
}
