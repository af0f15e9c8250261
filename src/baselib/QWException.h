#pragma once
// The library's exception classes. CJ6InvalidMapException is what every
// chunk, map and save reader throws on inconsistent data; it carries nothing.

class CQWException {
public:
    virtual ~CQWException() = default;
    // Writes nothing and returns false.
    virtual bool GetErrorMessage(char* buffer, unsigned int size) { return false; }
};

class CJ6InvalidMapException : public CQWException {
};
