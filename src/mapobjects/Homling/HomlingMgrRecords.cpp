// The side-bar and menu records the manager fills from its counts and
// lists.
#include "mapobjects/Homling/HomlingMgr.h"

void CHomlingMgr::FillSoldierMenu(CInfoExchange* record, bool refresh, bool local) {}

void CHomlingMgr::FillSpecialistMenu(CInfoExchange* record, bool refresh, bool local) {}

void CHomlingMgr::FillFreeCarrier(CInfoExchange* record, bool refresh, int parameter) {}

void CHomlingMgr::FillSpecialistProduction(CInfoExchange* record, bool refresh, int parameter) {}

void CHomlingMgr::FillHomlingAmount(CInfoExchange* record, bool refresh, int parameter) {}

int CHomlingMgr::GetUserESInMiddleOfTheScreen()
{
    return 0;
}
