#pragma once
// The ferry (vehicle type 2): carries people units and wheeled vehicles
// across water. A passenger asks to board (Request); the ferry names a
// meeting point on the nearest shore, sails to the water beside it, takes
// the passengers off the map as they arrive, and puts them ashore near the
// nearest shore when the player unloads it. It holds 15 units of room: a
// person takes 1, a cart or catapult 5. The ferry side bar is the
// information record of handle 23.
//
// Record (behind the ship's): version 1; loaded size, registered size,
// load state, previous job kind (i32); cargo count (u8) and that many
// entries of type, count, id, unload position (i32), entered (u8), kind
// (i32), loaded (u8).
#include <cstdint>
#include <vector>

#include "mapobjects/Ship.h"
#include "mapobjects/VehicleMgr.h"

class CFerryShip : public CShip {
public:
    static constexpr uint32_t kFerryRecordVersion = 1;
    static constexpr int kLandRange = 10;
    static constexpr int kPassengerRange = 50;
    static constexpr int kCapacity = 15;
    static constexpr int kVehicleSize = 5;
    static constexpr int kPersonSize = 1;
    static constexpr int kFerryLoadInfoKind = 23;
    // The unload position of an entry accepted for the sail that its own
    // request started: spared by that sail's start, cleared right after.
    static constexpr int32_t kPendingSail = -1;

    enum ERequest : int { REQUEST_ACCEPTED = 0, REQUEST_NOT_POSSIBLE = 2, REQUEST_NO_ROOM = 3, REQUEST_REFUSED = 4 };
    enum ELoadState : int { LOAD_NONE = 0, LOAD_ON_ARRIVAL = 1, LOAD_WHEN_ENTERED = 2 };

    struct CCargo {
        int32_t m_iKind = 0;
        int32_t m_iType = 0;
        int32_t m_iCount = 0;
        int32_t m_iId = 0;
        int32_t m_iUnloadPosition = 0;
        uint8_t m_bEntered = 0;
        uint8_t m_bLoaded = 0;
    };

    static void* operator new(std::size_t size) { return g_cVehicleMgr.alloc(size); }
    static void operator delete(void* p) noexcept { g_cVehicleMgr.release_nothrow(p); }

    CFerryShip(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on another version or a cargo count
    // the record cannot hold.
    explicit CFerryShip(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CFerryShip(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void Delete() override;
    SGfxObjectInfo* GetGfxInfos() override;
    void EntityOrderCanceled(int id) override;
    void EntityEnter(int id) override;
    int GetMeetingPointXY(int kind, int id) override;
    void VehicleLogicUpdate() override;
    void FillDialog(bool refresh) override;
    void Unload() override;
    void NotifyDetach(int id) override;

    // A people unit (kind 1) or wheeled vehicle (kind 4) asks to board.
    int Request(int kind, int id);
    // Takes back a vehicle whose unload place was taken.
    void EmergencyReload(int id);
    bool HasRegisterdCargo(int id) const;
    // Takes every entered passenger aboard; 0 when one is gone.
    int OnLoad();
    // The nearest shore element within the land range, or -1.
    int NearestShore() const;
    // From (x, y): a land place the passenger can reach and stand on.
    bool FindLoadPosition(int id, int& x, int& y) const;
    // From (x, y): a place for the kind that shares no neighbour with
    // the unload place of any entry.
    bool FindUnLoadPosition(int kind, int& x, int& y) const;

    static int SizeOf(int kind) { return kind == ENTITY_KIND_HOMLING ? kPersonSize : kVehicleSize; }

    int32_t m_iLandRange = kLandRange;
    int32_t m_iPassengerRange = kPassengerRange;
    std::vector<CCargo> m_vCargo;
    int32_t m_iLoadedSize = 0;
    int32_t m_iRegisteredSize = 0;
    int32_t m_iCapacity = kCapacity;
    int32_t m_iLoadState = LOAD_NONE;
    int32_t m_iPreviousJobKind = 0;

    static uint32_t m_iClassID;

private:
    // Event 7 to the passenger, detached, its room given back.
    void Release(CCargo& c);
    void RemoveEmptyEntries();
    bool SelectedAlone() const;
};
