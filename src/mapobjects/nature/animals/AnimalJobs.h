#pragma once
// The animations of the animal sprite set (eat, walk and die of each type
// that has its own; 0 the empty animation) and the five jobs of an animal.
namespace AnimalJobs {

// Job list positions.
inline constexpr int kWait = 0, kEat = 1, kWalk = 2, kFlee = 3, kDie = 4;

struct SAnimations {
    int eat;
    int walk;
    int die;  // 0: the type has no die job
};

// Types 0 to 16.
inline constexpr SAnimations kAnimations[17] = {
    {0, 0, 0},    {2, 1, 3},    {5, 4, 0},    {7, 6, 0},    {9, 8, 10},   {12, 11, 13},
    {15, 14, 0},  {17, 16, 0},  {19, 18, 0},  {21, 20, 22}, {0, 0, 0},    {0, 0, 0},
    {0, 0, 0},    {24, 23, 0},  {26, 25, 0},  {0, 0, 0},    {28, 27, 29},
};

inline const SAnimations& Of(int type)
{
    return kAnimations[type >= 0 && type < 17 ? type : 0];
}

// 5 with a die job, else 4.
inline int JobCount(int type)
{
    return Of(type).die ? 5 : 4;
}

} // namespace AnimalJobs
