#pragma once
// The Zovi Vurud's land rules and the placing of its people: an element
// turns dark or green (flag 0x04, mirrored into the drawing, told to the
// AI as event 29) and the decoration standing on it turns into its
// counterpart or burns; a closed ring of footprint elements converts the
// whole object, or, turning green, destroys the Zovi Vurud building there;
// the spreading step darkens a position and its surroundings and fills
// the holes it leaves. Servants go to the mushroom farm of their land
// sector with the fewest servants nearby, else to the dark temple; the
// dark temple makes the farms' farmers. No state of its own: everything
// lives in the world layers and the entities.
#include "logic/IDarkTribe.h"

class CBuilding;
class CDarkTempleRole;

class CDarkTribe final : public IDarkTribe {
public:
    static constexpr int kServantType = 55;   // a slaved Homling
    static constexpr int kFarmType = 49;
    static constexpr int kTempleType = 50;
    static constexpr int kFortressType = 51;
    static constexpr int kShadowHerb = 216;
    static constexpr int kMaxServantsForChoice = 4;
    static constexpr int kRingSteps = 16384;

    void ChangePositionOrSurroundingToDarkLand(int x, int y, bool surrounding) override;
    // destroyMode as CBuildingMgr::DestroyBuilding takes it (the gardeners
    // pass their player: above 0 destroys only Zovi Vurud buildings).
    void ChangePositionToGreenLand(int x, int y, int destroyMode) override;
    int OrderHomlingToDarkTemple(int unit, bool flag) override;
    void AssociateServantWithMushroomFarm(int unit) override;

    // The new farmer's id; -1 when the farm is no mushroom farm or its
    // owner's temple is not ready; 0 when the temple made nobody.
    int OrderMushroomFarmer(int farmId);

    void ChangeElementToDarkOrGreen(int x, int y, bool dark, int destroyMode);
    void ChangeObjectToDarkOrGreen(int objectId, int x, int y, bool dark);
    // Neighbours whose state differs and whose own neighbours all have the
    // state take it.
    void SetHolesDarkOrGreen(int x, int y, bool dark, int destroyMode);
    // Spreads the state from (x, y) over the elements around it up to the
    // decoration footprints; an explicit stack, so any area is safe.
    void FillUnderObject(int x, int y, bool dark);

    // The player's dark temple (first of type 50, else of type 51) when it
    // is a ready building; null otherwise.
    static CBuilding* GetDarkTempleIfReady(int player);
    static int GetDarkTempleIfReady(int player, CBuilding*& building, CDarkTempleRole*& role);
    static int GetDarkTempleId(int player);
    // The farm the servant would join (0 none), and the binding to it.
    int FindMushroomFarmForServant(int servantId);
    void OrderServantToMushroomFarm(int servantId, int farmId);

private:
    // Step 4 of ChangeElementToDarkOrGreen: the ring walk around the
    // footprint holding the element.
    void CloseRing(int x, int y, bool dark, int destroyMode, unsigned mask);
    // Sets the dark bit and tells the drawing.
    static void SetDarkBit(int x, int y, bool dark);
};

extern CDarkTribe g_cDarkTribe;
