/*
 * Keeps one player's task forces in doubly linked lists, one per class, threaded through pointers
 * in the task forces themselves. AddTaskForce and RemoveTaskForce do the linking and keep the
 * total, class and type counts in step, while TypeChanged moves the type counts alone. Save
 * numbers the members before writing them in list order; Load empties the group and appends each
 * one, so that a saved number can be turned back into a partner.
 */
#include "ai/AITaskForceGroup.h"

#include <vector>

#include "ai/AITaskForce.h"
#include "ai/AITaskForces.h"
#include "baselib/QWException.h"

namespace {

bool ValidClass(int c) { return c >= 0 && c < AI_TASK_FORCE_CLASS_COUNT; }
bool ValidType(int t) { return t >= 0 && t < AI_TASK_FORCE_TYPE_COUNT; }

} // namespace

CAITaskForceGroup::CAITaskForceGroup(int player) : m_iPlayer(player) {}

CAITaskForceGroup::~CAITaskForceGroup()
{
    DeleteAllTaskForces();
}

CAITaskForce* CAITaskForceGroup::CreateTaskForce(int type)
{
    CAITaskForce* tf = CAITaskForces::CreateTaskForce(m_iPlayer, type);
    if (tf)
        AddTaskForce(tf);
    return tf;
}

// Does nothing, and reports nothing, for null, for a task force that already has a group, or for a
// class or type out of range. The range tests must come first because both values index arrays
// below.
void CAITaskForceGroup::AddTaskForce(CAITaskForce* tf, bool front)
{
    if (!tf || tf->m_pGroup || !ValidClass(tf->m_iClass) || !ValidType(tf->m_iType))
        return;
    const int c = tf->m_iClass;
    tf->m_pGroup = this;
    // An empty list takes this branch even for an append, so the other branch can rely on having a
    // first element to walk from.
    if (front || !m_pFirst[c]) {
        tf->m_pPreviousInGroup = nullptr;
        tf->m_pNextInGroup = m_pFirst[c];
        if (m_pFirst[c])
            m_pFirst[c]->m_pPreviousInGroup = tf;
        m_pFirst[c] = tf;
    } else {
        CAITaskForce* last = m_pFirst[c];
        while (last->m_pNextInGroup)
            last = last->m_pNextInGroup;
        last->m_pNextInGroup = tf;
        tf->m_pPreviousInGroup = last;
        tf->m_pNextInGroup = nullptr;
    }
    ++m_iTotal;
    ++m_aClassCount[c];
    ++m_aTypeCount[tf->m_iType];
}

void CAITaskForceGroup::RemoveTaskForce(CAITaskForce* tf)
{
    if (!tf || tf->m_pGroup != this)
        return;
    // The successor goes into whichever pointer led to tf: the predecessor's link, or the list
    // head when tf was first. The class must still be the one tf was added under, or the wrong
    // head and count change.
    const int c = tf->m_iClass;
    (tf->m_pPreviousInGroup ? tf->m_pPreviousInGroup->m_pNextInGroup : m_pFirst[c]) = tf->m_pNextInGroup;
    if (tf->m_pNextInGroup)
        tf->m_pNextInGroup->m_pPreviousInGroup = tf->m_pPreviousInGroup;
    tf->m_pPreviousInGroup = tf->m_pNextInGroup = nullptr;
    tf->m_pGroup = nullptr;
    --m_iTotal;
    --m_aClassCount[c];
    --m_aTypeCount[tf->m_iType];
}

void CAITaskForceGroup::DeleteAllTaskForces()
{
    // The loop ends only because a released task force leaves its list through RemoveTaskForce,
    // which moves the head on. The head is therefore read afresh each time instead of following a
    // next pointer of a deleted object.
    for (int c = 0; c < AI_TASK_FORCE_CLASS_COUNT; ++c)
        while (m_pFirst[c])
            m_pFirst[c]->Release();
}

// Must be told of each type change of a member, since RemoveTaskForce later takes the type held at
// that moment off the counts. A change from 5 to 6 lowers the count of 5 and raises that of 6.
void CAITaskForceGroup::TypeChanged(int oldType, int newType)
{
    if (ValidType(oldType))
        --m_aTypeCount[oldType];
    if (ValidType(newType))
        ++m_aTypeCount[newType];
}

int CAITaskForceGroup::NumberOfTaskForcesOfClass(int c) const
{
    return ValidClass(c) ? m_aClassCount[c] : 0;
}

int CAITaskForceGroup::NumberOfTaskForcesOfType(int t) const
{
    return ValidType(t) ? m_aTypeCount[t] : 0;
}

CAITaskForce* CAITaskForceGroup::FirstTaskForce(int c) const
{
    return ValidClass(c) ? m_pFirst[c] : nullptr;
}

void CAITaskForceGroup::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kRecordVersion);
    chunk.SaveSignature(kPlayerSignature);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iPlayer));
    chunk.SaveSignature(kListSignature);
    // Numbering is a pass of its own because a partner may stand later in the sequence, and its
    // index must be known when the earlier record is written. Two members in class 1 and one in
    // class 2 get 0, 1 and 2. Class 0 is neither numbered nor saved.
    int n = 0;
    for (int c = 1; c < AI_TASK_FORCE_CLASS_COUNT; ++c)
        for (CAITaskForce* tf = m_pFirst[c]; tf; tf = tf->m_pNextInGroup)
            tf->m_iSaveIndex = n++;
    chunk.SaveUnsigned32(static_cast<uint32_t>(n));
    for (int c = 1; c < AI_TASK_FORCE_CLASS_COUNT; ++c)
        for (CAITaskForce* tf = m_pFirst[c]; tf; tf = tf->m_pNextInGroup) {
            chunk.SaveUnsigned32(static_cast<uint32_t>(tf->m_iType));
            chunk.SaveUnsigned32(0);
            tf->Save(chunk);
            const CAITaskForce* partner = tf->m_pPartner;
            const bool ours = partner && partner->m_pGroup == this && partner->m_iClass != AI_TASK_FORCE_CLASS_NONE;
            chunk.SaveUnsigned32(ours ? static_cast<uint32_t>(partner->m_iSaveIndex) : 0xFFFFFFFFu);
        }
    chunk.SaveSignature(kEndSignature);
}

void CAITaskForceGroup::Load(IJ6Chunk& chunk)
{
    DeleteAllTaskForces();
    chunk.LoadSignature(kSignature);
    chunk.LoadUnsigned32(kRecordVersion, kRecordVersion);
    chunk.LoadSignature(kPlayerSignature);
    const uint32_t player = static_cast<uint32_t>(m_iPlayer);
    chunk.LoadUnsigned32(player, player);
    chunk.LoadSignature(kListSignature);
    // A task force takes at least a dozen words.
    const uint32_t n = chunk.LoadUnsigned32(0, chunk.BytesLeft() / 48);
    std::vector<CAITaskForce*> loaded;
    loaded.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const int type = static_cast<int>(chunk.LoadUnsigned32(0, AI_TASK_FORCE_TYPE_COUNT - 1));
        chunk.LoadUnsigned32();
        CAITaskForce* tf = CAITaskForces::CreateTaskForce(m_iPlayer, type);
        if (!tf)
            throw CJ6InvalidMapException("AI task force group: a task force type without kind");
        // At the end of its class list: the lists come back in saved order.
        AddTaskForce(tf, false);
        // Linked before its record is read, so if reading throws, the group already owns the new
        // object and will release it.
        tf->Load(chunk);
        loaded.push_back(tf);
        const uint32_t partner = chunk.LoadUnsigned32();
        // Only partners already loaded can be linked. If records 0 and 2 name each other, index 2
        // is passed over at record 0 and the link is made at record 2. The no-partner value
        // 0xFFFFFFFF is never below i.
        if (partner < i)
            tf->SetAssociatedTaskForce(loaded[partner]);
    }
    chunk.LoadSignature(kEndSignature);
}
