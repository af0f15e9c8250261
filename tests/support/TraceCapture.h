/*
 * Keeps trace lines in order of arrival for a test to search, list or clear.
 */
#pragma once
// Collects the trace lines written while it lives.
#include <string>
#include <vector>

class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    // Not copyable, because the registered user pointer is the address of this very object.
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_vLines; }
    bool Contains(const std::string& part) const;
    void Clear() { m_vLines.clear(); }

private:
    static void Hook(unsigned int level, const char* text, void* user);
    std::vector<std::string> m_vLines;
};
