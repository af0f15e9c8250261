#pragma once
// The entries of the assembly that nothing installs yet, each with the
// issue that fills it (LaterFilledEntries.cpp). The issue deletes its lines
// when it installs them; the assembly check fails on an empty entry not on
// the list and on a line whose entry is filled.
#include <cstddef>

struct SLaterFilledEntry {
    const char* entry;  // "Table.Entry" as the check names it
    int issue;
};

const SLaterFilledEntry* LaterFilledEntries(size_t& count);
// The issue of a listed entry, 0 when the entry is not listed.
int LaterFilledIssue(const char* entry);
