/*
 * Registers the object as the receiver of trace lines while it lives, with the static Hook finding
 * it through the user pointer.
 */
#include "support/TraceCapture.h"

#include "baselib/Trace.h"

TraceCapture::TraceCapture()
{
    QWSupportSetTraceCapture(&TraceCapture::Hook, this);
}

TraceCapture::~TraceCapture()
{
    // Clears the capture instead of restoring an earlier one, so captures must not be nested.
    QWSupportSetTraceCapture(nullptr, nullptr);
}

void TraceCapture::Hook(unsigned int, const char* text, void* user)
{
    static_cast<TraceCapture*>(user)->m_vLines.emplace_back(text);
}

bool TraceCapture::Contains(const std::string& part) const
{
    for (const auto& l : m_vLines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}
