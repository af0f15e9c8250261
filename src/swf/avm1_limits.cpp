/*
 * Counts script nesting and the actions left in static variables, which nested runs share. The
 * outermost enter refills the budget and rearms both log messages; inner runs draw on what
 * remains. step takes the quick path for one action and falls back on spend, which refuses and
 * reports when too little is left.
 */
#include "swf/avm1_limits.h"

#include "swf/swfrt_log.h"

namespace swfrt {
namespace avm1_limits {

namespace {

int s_budget = k_default_budget;
int s_max_depth = k_default_max_depth;
int s_depth = 0;
long long s_actions_left = 0;
bool s_depth_reported = false;
bool s_budget_reported = false;

bool spend(long long n)
{
    if (s_depth == 0)
        return true;  // native code outside any run
    if (s_actions_left < n) {
        // Emptied even when something remained: with 30 left, a refused charge of 100 also makes
        // the next step fail.
        s_actions_left = 0;
        if (!s_budget_reported) {
            s_budget_reported = true;
            log_error("error: the script ran %d actions in one go; it is stopped\n", s_budget);
        }
        return false;
    }
    s_actions_left -= n;
    return true;
}

} // namespace

void set_budget(int actions)
{
    s_budget = actions > 0 ? actions : 1;
}

int get_budget()
{
    return s_budget;
}

void set_max_depth(int depth)
{
    s_max_depth = depth > 0 ? depth : 1;
}

int get_max_depth()
{
    return s_max_depth;
}

bool enter()
{
    if (s_depth == 0) {
        s_actions_left = s_budget;
        s_depth_reported = false;
        s_budget_reported = false;
    } else if (s_depth >= s_max_depth) {
        if (!s_depth_reported) {
            s_depth_reported = true;
            log_error("error: scripts nested more than %d deep; the innermost call is not made\n", s_max_depth);
        }
        return false;
    }
    ++s_depth;
    return true;
}

void leave()
{
    if (s_depth > 0)
        --s_depth;
}

int depth()
{
    return s_depth;
}

bool step()
{
    if (s_actions_left > 0) {
        --s_actions_left;
        return true;
    }
    return spend(1);
}

bool charge(int n)
{
    return n <= 0 || spend(n);
}

bool exhausted()
{
    // An empty budget alone is not enough; a run may use its last action exactly and end normally.
    return s_depth > 0 && s_actions_left == 0 && s_budget_reported;
}

} // namespace avm1_limits
} // namespace swfrt
