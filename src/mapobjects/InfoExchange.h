#pragma once
// The base of the information records: everything a dialog or side bar
// shows is copied by the logic into one global record per kind of menu,
// which the menus read. Clear zeroes the record after its virtual-table
// pointer (the info kind and the fields of the derived class).
#include <cstddef>
#include <cstdint>
#include <cstring>

class CInfoExchange {
public:
    virtual void Clear();
    virtual int Size() const = 0;
    virtual ~CInfoExchange() = default;

    int32_t m_iInfoKind = 0;

protected:
    CInfoExchange() = default;
    CInfoExchange(const CInfoExchange&) = delete;
    CInfoExchange& operator=(const CInfoExchange&) = delete;
};

// A record class: Size is the size of the class.
template <class T, class Base = CInfoExchange>
class TInfoRecord : public Base {
public:
    int Size() const override { return static_cast<int>(sizeof(T)); }
};
