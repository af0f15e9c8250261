/*
 * Keeps one bit per GUI control in two global sets, the current one and the one the menus last
 * heard of, and compares them to detect a change.
 */
#include "logic/TutorialControlSet.h"

#include <algorithm>

STutorialControlSet s_cTutorialGuiDisabledControls;
STutorialControlSet s_cTutorialGuiDisabledControlsPrev;

void STutorialControlSet::Set(int id, bool on)
{
    if (id < 0 || id >= kControls)
        return;
    // Control 37 is bit 5 of word 1.
    if (on)
        words[id / 32] |= 1u << (id % 32);
    else
        words[id / 32] &= ~(1u << (id % 32));
}

void STutorialControlSet::SetAll(bool on)
{
    std::fill(words, words + kWords, on ? 0xFFFFFFFFu : 0u);
}

bool STutorialControlSet::Any() const
{
    return std::any_of(words, words + kWords, [](uint32_t w) { return w != 0; });
}

bool STutorialControlSet::operator==(const STutorialControlSet& o) const
{
    return std::equal(words, words + kWords, o.words);
}

bool TakeTutorialControlChange()
{
    if (s_cTutorialGuiDisabledControls == s_cTutorialGuiDisabledControlsPrev)
        return false;
    // Copying before returning true makes the caller responsible for telling the menus, since the
    // next call sees no difference.
    s_cTutorialGuiDisabledControlsPrev = s_cTutorialGuiDisabledControls;
    return true;
}
