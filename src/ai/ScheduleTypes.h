#pragma once
// How the economy AI names a building and its life stage.
enum T_BUILD_LEVEL : int {
    BUILD_LEVEL_NONE = 0,
    BUILD_LEVEL_PLANNED = 1,   // type and place chosen, nothing on the map yet
    BUILD_LEVEL_SITE = 2,      // a construction site exists
    BUILD_LEVEL_STANDING = 3,  // construction finished
};

// Arrays of these end with an id of 0.
struct SBuildId {
    int m_iId = 0;
    T_BUILD_LEVEL m_eLevel = BUILD_LEVEL_NONE;
};
