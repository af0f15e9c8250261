#pragma once
// Targets for the Zovi Vurud's shamans, who work against enemy civilians:
// the nearest enemy civilian around a shaman, and the enemy building in the
// shaman's land sector with the most civilians and foreign influence
// around it. One object, reached through g_pAIShaman.
#include <cstdint>

class IAIShaman {
public:
    virtual int FindGlobalTargetForShaman(int player, uint32_t playerMask, int& x, int& y) = 0;
    virtual int FindNearTargetForShaman(int player, int radius, int& x, int& y) = 0;

protected:
    ~IAIShaman() = default;
};

class CAIShaman final : public IAIShaman {
public:
    static constexpr int kCivilianRadius = 24;
    static constexpr int kTargetTypes = 3;
    static const int32_t s_iAITargetBuildingsForShamans[kTargetTypes];

    // 1 with the ensign of the best building of the first player of the
    // mask (ascending) that has one scoring above 0.
    int FindGlobalTargetForShaman(int player, uint32_t playerMask, int& x, int& y) override;
    int FindNearTargetForShaman(int player, int radius, int& x, int& y) override;

    // With the team and enemy mask of the last global search.
    int EvaluateTargetPosition(int x, int y) const;
    void FindBetterTargetBuilding(int player, int type, int& x, int& y, int& best) const;

private:
    int32_t m_iPlayer = 0;
    int32_t m_iTeam = 0;
    int32_t m_iEnemyMask = 0;
    int32_t m_iStartX = 0;
    int32_t m_iStartY = 0;
    int32_t m_iSector = 0;
};

extern IAIShaman* g_pAIShaman;
