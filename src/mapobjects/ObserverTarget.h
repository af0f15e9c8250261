#pragma once
// What an observer watches an entity for; the observer lists name the values.
#include <cstdint>

enum T_OBSERVER_TARGET : int32_t {};
