#include "mapobjects/Homling/HomlingMgr.h"

namespace {

// {type, selection kind} pairs, ended by 0.
const uint8_t s_sHomlingWarriorTypeInfos[][2] = {
    {29, 2}, {30, 2}, {31, 2}, {32, 3}, {33, 3}, {34, 3}, {35, 4}, {36, 4}, {37, 4}, {38, 4}, {39, 4},
    {40, 4}, {41, 4}, {42, 4}, {43, 4}, {44, 5}, {45, 6}, {46, 7}, {47, 7}, {48, 7}, {49, 7}, {50, 7},
    {52, 7}, {53, 1}, {54, 4}, {55, 1}, {60, 14}, {0, 0},
};

} // namespace

CHomlingMgr g_cHomlingMgr;

CHomlingMgr::CHomlingMgr()
{
    for (const auto& p : s_sHomlingWarriorTypeInfos) {
        if (p[0] == 0)
            break;
        m_uHomlingWarriorTypes[p[0]] = p[1];
    }
}
