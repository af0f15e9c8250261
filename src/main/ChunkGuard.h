#pragma once
// The one way the shell runs the chunk readers and writers of maps and
// saves: every kind of refusal they raise (invalid data, an unknown class
// id, an object of the wrong class, a size no memory holds) ends in false
// and a trace line naming the work, never in an escaped exception.
#include <functional>

bool RunChunkGuarded(const char* what, const std::function<void()>& work);
