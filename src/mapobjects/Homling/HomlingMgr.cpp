#include "mapobjects/Homling/HomlingMgr.h"

#include <cstdlib>

#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingRoleFactory.h"

namespace {

// {type, selection kind} pairs, ended by 0.
const uint8_t s_sHomlingWarriorTypeInfos[][2] = {
    {29, 2}, {30, 2}, {31, 2}, {32, 3}, {33, 3}, {34, 3}, {35, 4}, {36, 4}, {37, 4}, {38, 4}, {39, 4},
    {40, 4}, {41, 4}, {42, 4}, {43, 4}, {44, 5}, {45, 6}, {46, 7}, {47, 7}, {48, 7}, {49, 7}, {50, 7},
    {52, 7}, {53, 1}, {54, 4}, {55, 1}, {60, 14}, {0, 0},
};

constexpr unsigned int kPoolRefill = 32;

} // namespace

uint8_t CHomlingMgr::m_uHomlingWarriorTypes[64] = {};

CHomlingMgr g_cHomlingMgr;

CHomlingMgr::CHomlingMgr() : MemoryAllocator(sizeof(CHomling), kPoolRefill)
{
    for (const auto& p : s_sHomlingWarriorTypeInfos) {
        if (p[0] == 0)
            break;
        m_uHomlingWarriorTypes[p[0]] = p[1];
    }
    // The job sounds' chance is the only use of the library generator.
    std::srand(kSoundSeed);
}

int CHomlingMgr::AddHomling(int x, int y, int player, int type, int aiTag) { return 0; }
void CHomlingMgr::DeleteHomling(int id) {}
void CHomlingMgr::CheckFlee(int id, int value) {}
void CHomlingMgr::Clear() {}
void CHomlingMgr::AddHomlings(int x, int y, int player, int type, int n, int aiTag) {}
int CHomlingMgr::AddGuardHomling(int x, int y, int player) { return 0; }
IHomlingRole* CHomlingMgr::CreateHomlingRole(int race, int type) { return nullptr; }
ITowerSoldier* CHomlingMgr::CreateTowerSoldier() { return nullptr; }
int CHomlingMgr::GetFirstHomlingId(int player, int type) { return 0; }
int CHomlingMgr::GetNextHomlingId(int id) { return 0; }
bool CHomlingMgr::IsAddHomlingOk(int x, int y, int owner) { return false; }
bool CHomlingMgr::SearchFreePositionInEcoSector(int& x, int& y, int sector) { return false; }
int CHomlingMgr::SearchFreePositionInSector(int& x, int& y, int sector, int mask) { return 0; }
void CHomlingMgr::SearchSpaceForHomling(int id, int x, int y) {}
int CHomlingMgr::OrderWarrior(int building, int type, int limit) { return 0; }
int CHomlingMgr::OrderAIWarrior(int building, int selectionKind) { return 0; }
void CHomlingMgr::OrderWarriorToTower(int building, int unit) {}
void CHomlingMgr::IncNumberOfHomling(int player, int type) {}
void CHomlingMgr::DecNumberOfHomling(int player, int type) {}
int CHomlingMgr::NumberOfHomling(int player, int type) { return 0; }
void CHomlingMgr::Save(IJ6Chunk& chunk) {}
void CHomlingMgr::Load(IJ6Chunk& chunk) {}
