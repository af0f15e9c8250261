#pragma once
// The AI objects the player AI drives: it runs them and releases them.
class IAIUnknown {
public:
    // Destroys the object and frees its memory.
    virtual void Release() = 0;
    // One run; what the result means is the object's own.
    virtual int Execute() = 0;

protected:
    ~IAIUnknown() = default;
};
