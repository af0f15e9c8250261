#pragma once
// The record that a computer player's AI hangs on an entity. The entity
// owns it and deletes it; the AI derives its own record from this class.
class CAIEntityInfo {
public:
    virtual ~CAIEntityInfo() = default;
};
