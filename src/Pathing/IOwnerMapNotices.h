#pragma once
// What the tile store tells the owner map (per-square owner bits) when
// tiles of an owner come and go, and the full recount after a build. The
// owner map of the world's ownership rules is installed by default; tests
// put recorders in its place.
class IOwnerMapNotices {
public:
    // position is the packed reference element of the tile; owner 1 to 8.
    virtual void NotifyCreateTile(int position, int owner) = 0;
    virtual void NotifyDeleteTile(int position, int owner) = 0;
    virtual void CalculateOwnerBits() = 0;

protected:
    ~IOwnerMapNotices() = default;
};

// Never null.
IOwnerMapNotices& OwnerMapNotices();
// Null restores the default owner map.
void SetOwnerMapNotices(IOwnerMapNotices* notices);
