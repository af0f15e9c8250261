#pragma once
// The guards of script runs: an action budget per top-level run, so that an
// endless loop ends the frame's script instead of hanging the frame, and a
// nesting limit on runs inside runs (calls, handlers, getters), so that
// endless recursion ends before the machine stack does. Each ends the run
// with one log line per top-level run.
namespace swfrt {
namespace avm1_limits {

// Actions one top-level run may perform; bulk work (array elements, long
// texts) is charged to the same budget. A run that spends it all takes
// about a quarter of a 16.7 ms frame, so even a runaway script leaves the
// frame its time.
constexpr int k_default_budget = 50000;
// Runs nested inside one another.
constexpr int k_default_max_depth = 200;
// Texts that scripts build by joining are cut here, so that a doubling
// loop cannot exhaust memory.
constexpr int k_max_text_length = 1 << 20;

void set_budget(int actions);
int get_budget();
void set_max_depth(int depth);
int get_max_depth();

// Entering a run: false (and the run must not start) when it would nest too
// deep. A true answer must be paired with leave.
bool enter();
void leave();
// Current nesting; 0 outside every run.
int depth();

// One action: false once the budget of the current top-level run is spent.
bool step();
// Bulk work of n actions' worth; false once the budget is spent.
bool charge(int n);
// True after the budget ran out, until the top-level run ends.
bool exhausted();

} // namespace avm1_limits
} // namespace swfrt
