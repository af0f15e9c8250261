#pragma once
// The unit types the manager's own rules name (the define values of
// asHomlingTypeStrings).
enum HOMLING_TYPES : int {
    HOMLING_NO_HOMLING = 0,
    HOMLING_CARRIER = 1,
    HOMLING_MEDIC_01 = 35,
    HOMLING_MEDIC_02 = 36,
    HOMLING_MEDIC_03 = 37,
    HOMLING_SQUADLEADER = 44,
    HOMLING_DONKEY = 60,
    HOMLING_TYPE_COUNT = 61,
};
