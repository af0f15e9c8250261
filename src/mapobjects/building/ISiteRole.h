#pragma once
// What the sector manager asks of a construction site's role when it
// recounts a split sector's prioritised sites. The site role implements it;
// the building manager finds it on a building's role.
struct SSitePriority;

class ISiteRole {
public:
    virtual void GetSitePriority(SSitePriority& out) const = 0;

protected:
    ~ISiteRole() = default;
};
