#pragma once
// A walk over the task forces of one class of a group that have members,
// in list order. The next one is taken before the current one is handed
// out, so the caller may delete the current one.
class CAITaskForce;
class CAITaskForceGroup;

class CAITaskForceClassWalk {
public:
    CAITaskForceClassWalk(const CAITaskForceGroup& group, int taskForceClass);

    // Makes the next task force with members current and answers 1; at the
    // end clears both and answers 0.
    int NextTaskForce();
    CAITaskForce* Current() const { return m_pCurrent; }

private:
    CAITaskForce* m_pCurrent = nullptr;
    CAITaskForce* m_pNext;
};
