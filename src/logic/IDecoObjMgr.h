#pragma once
// What the logic asks of the decoration manager (nature installs it).
class IDecoObjMgr {
public:
    virtual ~IDecoObjMgr() = default;
    virtual bool IsGeologistSign(int index) = 0;
    // Ages the decaying decoration at the element, or removes it at its last stage.
    virtual void Rod(int index) = 0;
    virtual void Clear() = 0;
};

// Null while nature is not in the program.
extern IDecoObjMgr* g_pDecoObjMgr;
