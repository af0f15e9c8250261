#pragma once
// A table of many keys set one by one grows by doubling, and every growth
// places all its keys again: for the exported type lists that is most of
// what setting them costs. A table made at its final size costs one
// placement a key, but the order its keys are walked in (a script's pairs)
// follows the order they were set in. This finds, once per list, the order
// that leaves a table made at its final size laid out exactly as the
// growing one: the keys of the last growth in the order it placed them
// again, then the keys set after it. The order is checked in a scratch
// state against the growing table (pairs order, values, and where further
// keys land); when anything differs, no order is given.
#include "Script/CLua.h"

namespace TypeKeyPlan {

// Writes the order into out (room for count keys; outCount: how many) and
// returns the size to make the table with, or 0 when the keys are to be
// set as they are.
int Make(const CLua::STypeKey* keys, int count, CLua::STypeKey* out, int& outCount);

} // namespace TypeKeyPlan
