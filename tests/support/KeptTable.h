#pragma once
// Keeps a process-wide table (hooks, services, factories) as a fixture found
// it and puts it back when the fixture ends. The assembled game installs its
// tables once per process: a fixture that empties one for its own stubs must
// not leave a later test's game without them.
template <class Table>
class CKeptTable {
public:
    explicit CKeptTable(Table& table) : m_rTable(table), m_tFound(table) {}
    ~CKeptTable() { m_rTable = m_tFound; }
    CKeptTable(const CKeptTable&) = delete;
    CKeptTable& operator=(const CKeptTable&) = delete;

private:
    Table& m_rTable;
    Table m_tFound;
};
