// The twenty warrior property records. The numbers are constant; the
// operations are named in the table and resolved once at start-up, so the
// table stays plain data.
#include "mapobjects/WarriorBehavior.h"

#include <initializer_list>

namespace {

using P = SWarriorProperties;

// Builds one record with its four function pointers null; only the operation names are set here,
// and Resolve turns them into pointers later. Priorities are copied from index 0 on, so a shorter
// list leaves the remaining entries at zero: {8} sets entry 0 alone.
constexpr P Record(T_WARRIOR_OPERATION check, T_WARRIOR_OPERATION valid, T_WARRIOR_OPERATION attackCheck,
                   T_WARRIOR_OPERATION attackScan, int kind, int mask, int minRange, int maxRange, int scan,
                   std::initializer_list<int> priorities)
{
    // The initialiser goes by position, so its order must follow the field order of
    // SWarriorProperties; the lone 0 between mask and minRange fills a field that Record takes no
    // argument for.
    P p{nullptr, nullptr, nullptr, nullptr, check, valid, attackCheck, attackScan, kind, mask, 0, minRange, maxRange,
        scan, {}};
    int i = 0;
    for (int v : priorities)
        p.m_aPriority[i++] = v;
    return p;
}

// Mask, ranges, scan and priorities are zero, yet the operations are named, so Resolve sets its
// pointers as it does for the other records.
constexpr P Unarmed() { return Record(WB_WC_I, WB_VT_N, WB_AC_15, WB_AS_15, 4, 0, 0, 0, 0, {}); }

} // namespace

// A record's index is its position, so the Unarmed() entries keep later records at their numbers;
// dropping one would shift all that follow. The table is not const because Resolve writes into it.
SWarriorProperties CWarriorBehavior::s_cWarriorProperties[kRecords] = {
    Unarmed(),
    Unarmed(),
    // 2: swordsmen
    Record(WB_WC_I, WB_VT_N, WB_AC_1, WB_AS_15, 4, 0x2019c03, 1, 1, 13, {0, 0, 6, 6, 5, 4, 5, 2, 3, 3, 0, 0, 0, 6, 1}),
    // 3: bowmen
    Record(WB_WC_I, WB_VT_N, WB_AC_15, WB_AS_15, 0, 0x202b003, 4, 13, 15, {0, 0, 6, 6, 5, 4, 5, 2, 3, 3, 0, 0, 6, 0, 1}),
    Unarmed(),
    // 5: squad leaders
    Record(WB_WC_I, WB_VT_N, WB_AC_1, WB_AS_15, 4, 0x201bc03, 1, 1, 13, {0, 0, 6, 6, 5, 4, 5, 2, 3, 3, 0, 0, 0, 0, 1}),
    Unarmed(),
    Unarmed(),
    // 8: catapults
    Record(WB_WC_I, WB_VT_N, WB_AC_15, WB_AS_15, 4, 0x202e0ff, 1, 20, 20, {0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 6, 2, 3, 0, 0}),
    Unarmed(),
    // 10: war ships
    Record(WB_WC_I, WB_VT_N, WB_AC_15, WB_AS_15, 4, 0x202e0ff, 1, 20, 30, {0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 8, 2, 3, 0, 0}),
    Unarmed(),
    Unarmed(),
    // 13
    Record(WB_WC_I, WB_VT_N, WB_AC_1, WB_AS_15, 4, 0x201ff03, 1, 1, 1, {}),
    Unarmed(),
    // 15: medics
    Record(WB_WC_SM, WB_VT_SM, WB_AC_SM, WB_AS_SM, 1, 0x201bf03, 1, 1, 13, {0, 0, 6, 6, 5, 4, 5, 2, 0, 0, 0, 0, 0, 6, 1}),
    // 16: axe warriors
    Record(WB_WC_I, WB_VT_SA, WB_AC_SA, WB_AS_SA, 4, 0x201bc03, 1, 2, 13, {0, 0, 6, 6, 5, 4, 5, 2, 3, 3, 0, 0, 0, 6, 1}),
    // 17: blowgun warriors
    Record(WB_WC_I, WB_VT_N, WB_AC_15, WB_AS_15, 3, 0x202bf03, 3, 8, 13, {0, 0, 6, 6, 5, 4, 5, 2, 0, 0, 0, 0, 0, 0, 1}),
    // 18: shaman
    Record(WB_WC_O, WB_VT_N, WB_AC_15, WB_AS_15, 4, 0x200fffe, 1, 3, 10, {8}),
    // 19: saboteur
    Record(WB_WC_MS, WB_VT_MS, WB_AC_MS, WB_AS_MS, 4, 0x200fffe, 1, 3, 10, {8}),
};

namespace {

using B = CWarriorBehavior;

// The four switches are independent, so a record may mix operations: record 2 gets
// WarriorAttackCheck1 from WB_AC_1 but WarriorAttackScan15 from the default. Names without a case,
// such as WB_WC_I or WB_VT_N, take the default, so no pointer stays null.
void Resolve(SWarriorProperties& p)
{
    switch (p.m_eCheck) {
    case WB_WC_O: p.m_pCheck = &B::WarriorCheckOwner9; break;
    case WB_WC_SM: p.m_pCheck = &B::WarriorCheckMedic; break;
    case WB_WC_MS: p.m_pCheck = &B::WarriorCheckSaboteur; break;
    default: p.m_pCheck = &B::WarriorCheckInflu1; break;
    }
    switch (p.m_eValidTarget) {
    case WB_VT_SM: p.m_pValidTarget = &B::WarriorValidLastTargetMedic; break;
    case WB_VT_SA: p.m_pValidTarget = &B::WarriorValidLastTargetAxeWarrior; break;
    case WB_VT_MS: p.m_pValidTarget = &B::WarriorValidLastTargetSaboteur; break;
    default: p.m_pValidTarget = &B::WarriorCheckTargetAndDistance; break;
    }
    switch (p.m_eAttackCheck) {
    case WB_AC_1: p.m_pAttackCheck = &B::WarriorAttackCheck1; break;
    case WB_AC_SM: p.m_pAttackCheck = &B::WarriorAttackCheckMedic; break;
    case WB_AC_SA: p.m_pAttackCheck = &B::WarriorAttackCheckAxeWarrior; break;
    case WB_AC_MS: p.m_pAttackCheck = &B::WarriorAttackCheckSaboteur; break;
    default: p.m_pAttackCheck = &B::WarriorAttackCheck15; break;
    }
    switch (p.m_eAttackScan) {
    case WB_AS_SM: p.m_pAttackScan = &B::WarriorAttackScanMedic; break;
    case WB_AS_SA: p.m_pAttackScan = &B::WarriorAttackScanAxeWarrior; break;
    case WB_AS_MS: p.m_pAttackScan = &B::WarriorAttackScanSaboteur; break;
    default: p.m_pAttackScan = &B::WarriorAttackScan15; break;
    }
}

// The constructor runs during static initialisation, after the table because the object is defined
// below it. Static initialisers in other sources have no fixed order against it and must not rely
// on the pointers.
struct SResolveAtStartUp {
    SResolveAtStartUp()
    {
        for (SWarriorProperties& p : CWarriorBehavior::s_cWarriorProperties)
            Resolve(p);
    }
} s_cResolve;

} // namespace
