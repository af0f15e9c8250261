#pragma once
// The entries of the tables through which the game is assembled (service
// tables, hook tables, factories, save-chunk owners, installed interfaces),
// named "Table.Entry" with whether anything filled them, so that the
// assembly can name what nothing installed. Each table's library lists its
// own table beside it.
#include <cstddef>
#include <string>
#include <vector>

struct SInstalledEntry {
    std::string name;
    bool filled = false;
};

using InstalledEntryList = std::vector<SInstalledEntry>;

class CInstalledEntries {
public:
    CInstalledEntries(InstalledEntryList& out, const char* table) : m_rOut(out), m_pTable(table) {}

    void Add(const char* entry, bool filled) { m_rOut.push_back({std::string(m_pTable) + "." + entry, filled}); }
    template <class P>
    void AddPointer(const char* entry, P p)
    {
        Add(entry, p != nullptr);
    }

private:
    InstalledEntryList& m_rOut;
    const char* m_pTable;
};

// A table of function pointers lists every member: a member added without
// being listed changes the size and fails the build.
template <class Table>
constexpr bool ListsEveryMember(size_t listed)
{
    return sizeof(Table) == listed * sizeof(void*);
}

// For a table whose members an X-macro names (MEMBERS(X) expands X(m) for
// each): the number of members it names, and the listing of the table.
#define HOMLINGS_COUNT_ENTRY(m) +1
#define HOMLINGS_ADD_ENTRY(m) list.AddPointer(#m, table.m);
#define HOMLINGS_LIST_MEMBERS(out, name, Type, tableExpr, MEMBERS) \
    do {                                                          \
        CInstalledEntries list(out, name);                        \
        const Type& table = (tableExpr);                          \
        MEMBERS(HOMLINGS_ADD_ENTRY)                               \
    } while (0)
// The same, checked to name every member of the table.
#define HOMLINGS_LIST_TABLE(out, name, Type, tableExpr, MEMBERS)                                           \
    do {                                                                                               \
        static_assert(ListsEveryMember<Type>(0 MEMBERS(HOMLINGS_COUNT_ENTRY)), "list every member"); \
        HOMLINGS_LIST_MEMBERS(out, name, Type, tableExpr, MEMBERS);                                    \
    } while (0)

// The shell's tables: GameRunHooks, GameStateHooks, SubsystemFactories and
// the owners of the save chunks in the save order (SaveGameChunks).
void ListShellEntries(InstalledEntryList& out);
// The owners of the save chunks alone (the shell's own chunk 140 left out).
void ListSaveChunkOwners(InstalledEntryList& out);
