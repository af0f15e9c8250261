#pragma once
// How many blocks the global operator new has handed out since the program
// started (every form, failed ones not counted). Tests and benchmarks read
// it before and after an operation to show that the operation allocates
// nothing.
#include <cstdint>

uint64_t OperatorNewCount();
