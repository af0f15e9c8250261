#pragma once
// A cursor over one player's units of one type along the manager's list,
// handing out only living ones.
#include <cstdint>

class COneHomlingTypeIterator {
public:
    void Init(int player, int type);
    int FirstHomling();
    int NextHomling();
    int NextHomlingIfCurrentIsNotValid();

    int CurrentId() const { return m_iCurrentId; }

private:
    int32_t m_iType = 0;
    int32_t m_iCurrentId = 0;
    int32_t m_iPlayer = 0;
};
