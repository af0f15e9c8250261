#pragma once
// A 256 x 256 world with a map object manager, the war map and a locked
// alliance table (players 1 and 3 in team 1, player 2 in team 2), and a
// helper that places entities of any kind, type, flags and owner.
#include <gtest/gtest.h>

#include <cstring>

#include "MapObjectsTestSupport.h"
#include "mapobjects/ScannerServices.h"
#include "mapobjects/WarMap.h"
#include "support/KeptTable.h"
#include "world/Alliances.h"
#include "world/InfluMap.h"
#include "world/OwnerMap.h"
#include "world/Y16X16.h"

class WarMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterClasses();
        MapObjectServices() = SMapObjectServices();
        ScannerServices() = SScannerServices();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 256;
        g_cWorld.Construct();
        mgr = new CMapObjectMgr();
        CWarMap::Init();
        CAlliances::Init();
        CAlliances::AddPlayer(1, 1);
        CAlliances::AddPlayer(2, 2);
        CAlliances::AddPlayer(3, 1);
        CAlliances::Lock();
    }
    void TearDown() override
    {
        delete mgr;
        CWarMap::Done();
        CAlliances::Done();
        MapObjectServices() = SMapObjectServices();
        ScannerServices() = SScannerServices();
        std::memset(COwnerMap::m_sOwnerBits, 0, sizeof COwnerMap::m_sOwnerBits);
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
    }

    // An entity at (x, y), in the war map when add is set.
    CTestEntity* Place(int kind, int type, int selectionKind, int owner, int x, int y, bool add = true,
                       uint32_t flags = ENTITY_FLAG_READY | ENTITY_FLAG_VISIBLE)
    {
        CTestEntity* e = new CTestEntity(CMapObjectMgr::GetFreeSlot());
        e->m_uKind = static_cast<uint8_t>(kind);
        e->m_uType = static_cast<uint8_t>(type);
        e->m_uFlags = flags | static_cast<uint32_t>(selectionKind);
        e->m_uOwner = static_cast<uint8_t>(owner << 4);
        e->m_iPosition = Y16X16::Pack(x, y);
        if (add)
            CWarMap::AddEntity(*e);
        return e;
    }
    void MoveTo(IEntity& e, int x, int y)
    {
        const int previous = e.m_iPosition;
        e.m_iPosition = Y16X16::Pack(x, y);
        CWarMap::NotifyMove(e, previous);
    }
    static int Influence(int sx, int sy, int value = 0) { return CInfluMap::Square(sx, sy)[value]; }

    CMapObjectMgr* mgr = nullptr;
    // The tables this fixture empties, as it found them.
    CKeptTable<SMapObjectServices> m_cKeptMapObjectServices{MapObjectServices()};
    CKeptTable<SScannerServices> m_cKeptScannerServices{ScannerServices()};
};
