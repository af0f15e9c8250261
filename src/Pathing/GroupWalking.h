#pragma once
// The walking record of a group on the move: one static record, zeroed at
// start. Its speed switches have no effect and nothing reads it; it stays
// so that the group code keeps the calls it makes.
#include <cstdint>

class CGroupWalking {
public:
    void SetFast() {}
    void SetNormal() {}

    uint32_t m_uSpeed = 0;
};

extern CGroupWalking s_cGroupWalking;
