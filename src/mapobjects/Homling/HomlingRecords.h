#pragma once
// The five side-bar records the Homling manager fills, from its per-player
// counts (through the manager's interface), the local player's selection
// and the eco sector the local player looks at. The manager's fill
// operations hand over to these.
class CInfoExchange;
class IHomlingMgr;

namespace HomlingRecords {

// The specialist bar of the selection; nothing is sent without a specialist.
void FillSpecialistMenu(CInfoExchange* record, bool refresh);
// The soldier bar of the selection, sent also when empty.
void FillSoldierMenu(CInfoExchange* record, bool refresh);
// The basic-occupations bar of the viewed sector.
void FillFreeCarrier(CInfoExchange* record, bool refresh);
// The specialist-production bar of the viewed sector.
void FillSpecialistProduction(IHomlingMgr& counts, CInfoExchange* record, bool refresh);
// The job overview; records of another class are left alone.
void FillHomlingAmount(IHomlingMgr& counts, CInfoExchange* record, bool refresh);
// The local player's eco sector nearest the screen centre, 0 none.
int GetUserESInMiddleOfTheScreen();

} // namespace HomlingRecords
