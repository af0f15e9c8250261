#pragma once
// Plain root of the game's owner objects: a virtual destructor, nothing else.
class CQWObject {
public:
    virtual ~CQWObject() = default;
};
