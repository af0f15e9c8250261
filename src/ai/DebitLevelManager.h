#pragma once
// The rules of how much of a good an eco-sector should be able to produce
// at a moment of the game: per race, good and flag a rising list of levels,
// each with its amount, the game time after which it applies and a
// precondition on the schedule's buildings.
#include "mapobjects/PileTypes.h"

class CSchedule;

struct SDebitLevel {
    int m_iRace = 0;
    PILE_TYPES m_eGood = GOOD_NO_GOOD;
    bool m_bFlag = false;
    int m_iLevel = 0;      // rank among the records of the same race, good and flag
    int m_iAmount = 0;     // the debit
    int m_iThreshold = 0;  // game time after which it applies
    int m_iPrecondition = 0;
    int m_iA = 0;  // stored, not read
    int m_iB = 0;
};

class CDebitLevelManager {
public:
    static constexpr int kMaxLevels = 20;

    explicit CDebitLevelManager(CSchedule* schedule) : m_pSchedule(schedule) {}

    // Replaces the record of the same race, good, flag and level in place,
    // else appends; a record beyond the table's 20 is ignored.
    void AddDebitLevel(int race, PILE_TYPES good, bool flag, int level, int amount, int threshold, int precondition,
                       int a, int b);

    // The amount of the last record of the race, good and flag whose
    // threshold lies below the time and whose precondition holds; 0 for none.
    int GetDebitValue(int race, PILE_TYPES good, bool flag, int time) const;
    // 0 when the precondition holds for the schedule's buildings, else 1.
    int DebitPreCondition(int precondition) const;
    int DebitException(int) const { return 0; }

    int Count() const { return m_iCount; }
    const SDebitLevel& Level(int i) const { return m_aLevels[i]; }
    CSchedule* Schedule() const { return m_pSchedule; }

private:
    SDebitLevel m_aLevels[kMaxLevels];
    int m_iCount = 0;
    CSchedule* m_pSchedule;
};
