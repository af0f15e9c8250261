#pragma once
// What the logic, the economy and the buildings ask of the decoration
// manager (nature installs it; null while nature is not in the program,
// and the callers then skip the call).
class IDecoObjMgr {
public:
    // The grown state a decoration is created in.
    enum TGROWN_STATE : int { GROWN_STATE_0 = 0, GROWN_STATE_1 = 1 };

    virtual ~IDecoObjMgr() = default;
    virtual bool IsGeologistSign(int index) = 0;
    // Ages the decaying decoration at the element, or removes it at its last stage.
    virtual void Rod(int index) = 0;
    virtual void Clear() = 0;

    // Creates a decoration of the type at (x, y) and marks its footprint.
    virtual void AddDecoObj(int x, int y, int type, int variant, TGROWN_STATE state) {}
    // True when an object of the type may be added at (x, y).
    virtual bool IsAddDecoObjOk(int x, int y, int type, bool check, int extraRings) { return false; }
    // Reserves the footprint of an object about to be planted.
    virtual void SetFlagsForObject(int x, int y, int type) {}
    // Gives a reservation back that was not planted on.
    virtual void ClearFlagsForObject(int x, int y, int type) {}
    virtual void RemoveDecoObject(int x, int y) {}
    // The object type of a planting group for a race on a landscape type; 0 when none fits.
    virtual int GetObjectType(int group, int race, int landscapeType) { return 0; }
    // The decoration (not a shadow herb) whose footprint lies within the
    // ring around (x, y): its id and position; 0 when none.
    virtual int GetThisDecoObj(int x, int y, int ring, int& ox, int& oy) { return 0; }
    // True while the decoration object is still static (its marker set).
    virtual bool IsStaticDecoObj(int id) { return false; }
    // The live object at (x, y) becomes one of its type's static entities again.
    virtual void ChangeToStaticInstance(int x, int y, int type, int amount) {}
    // The working plant, tree or stone entity copied from the static
    // decoration object under the free id at (x, y); false when none was made.
    virtual bool NewPlant(int id, int newId, int x, int y) { return false; }
    virtual bool NewTree(int id, int newId, int x, int y) { return false; }
    virtual bool NewStone(int id, int newId, int x, int y) { return false; }
    virtual bool NewMushroom(int id, int newId, int x, int y) { return false; }
    // True when the id names a growing field plant.
    virtual bool IsPlant(int id) { return false; }
};

extern IDecoObjMgr* g_pDecoObjMgr;

// The counterpart object types of dark and green land (nature installs it).
class IDarkConvert {
public:
    virtual ~IDarkConvert() = default;
    // 0 when the type has no counterpart.
    virtual int GetDarkObject(int type) = 0;
    virtual int GetGreenObject(int type) = 0;
};

extern IDarkConvert* g_pDarkConvert;

namespace CDarkConvert {

// 0 while nature is not in the program.
int GetDarkObject(int type);
int GetGreenObject(int type);

} // namespace CDarkConvert
