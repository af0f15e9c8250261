#pragma once
// The registered handles in registration order; a handle may appear more
// than once. Removing a handle while a walk is in progress only blanks its
// entries; they are dropped when the outermost walk ends, so a walk never
// uses a removed registration. Kept in one array: dispatch walks it far
// more often than handles come and go.
#include <vector>

class CEvn_Event;
class IEvn_Handle;

class CEvn_HandleList {
public:
    CEvn_HandleList() = default;
    CEvn_HandleList(const CEvn_HandleList&) = delete;
    CEvn_HandleList& operator=(const CEvn_HandleList&) = delete;
    virtual ~CEvn_HandleList();

    void Append(IEvn_Handle* handle);
    // Removes every registration of the handle; the number removed.
    int RemoveAll(IEvn_Handle* handle);
    void Clear();
    int Count() const;  // live registrations
    int CountOf(const IEvn_Handle* handle) const;

    // Offers the event to each live registration from the earliest; true at
    // the first that consumes it. Registrations added during the walk are
    // offered the same event.
    bool Offer(CEvn_Event& event);

private:
    void Compact();

    std::vector<IEvn_Handle*> m_vHandles;  // null: removed during a walk
    int m_iWalkDepth = 0;
    int m_iBlanks = 0;
};
