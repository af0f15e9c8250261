#pragma once
// A script held in memory: its text and byte count.
#include <cstddef>

class IScriptFile {
public:
    virtual ~IScriptFile() = default;
    // Null when there is no text.
    virtual const char* GetScript() const = 0;
    virtual size_t GetSize() const = 0;
};
