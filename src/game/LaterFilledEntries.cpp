#include "game/LaterFilledEntries.h"

#include <cstring>
#include <vector>

namespace {

// One line per entry: delete the lines of an issue when it installs them.
const std::vector<SLaterFilledEntry> kLaterFilled = {
};

} // namespace

const SLaterFilledEntry* LaterFilledEntries(size_t& count)
{
    count = kLaterFilled.size();
    return kLaterFilled.data();
}

int LaterFilledIssue(const char* entry)
{
    for (const SLaterFilledEntry& e : kLaterFilled)
        if (std::strcmp(e.entry, entry) == 0)
            return e.issue;
    return 0;
}
