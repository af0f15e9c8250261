#pragma once
// A canonical text of a configuration store for comparisons in tests:
// sections in creation order, each with its keys in key order.
//   [Section]
//   key=i:5        integer
//   key=f:1.5      float (%.9g)
//   key=s:text     string
//   key=a:1,2,3    integer array
#include <cstdio>
#include <string>
#include <vector>

#include "baselib/ConfigManager.h"
#include "baselib/ConfigSection.h"
#include "baselib/ConfigVar.h"

inline std::string DumpConfigVar(const CConfigVar& var)
{
    char buf[64];
    switch (var.GetType()) {
    case CFGVAR_INT:
        return "i:" + std::to_string(var.GetIntValue());
    case CFGVAR_FLOAT:
        std::snprintf(buf, sizeof buf, "f:%.9g", static_cast<double>(var.GetFloatValue()));
        return buf;
    case CFGVAR_STRING:
        return std::string("s:") + var.GetStringValue().c_str();
    case CFGVAR_INTARRAY: {
        std::string out = "a:";
        const int* values = var.GetIntArray();
        for (int i = 0; values && i < var.GetValueCount(); ++i)
            out += (i ? "," : "") + std::to_string(values[i]);
        return out;
    }
    }
    return "?";
}

inline std::string DumpConfigStore(const CConfigManager& store)
{
    std::string out;
    for (int i = 0; i < store.GetSectionCount(); ++i) {
        const CConfigSection* section = store.GetSectionAt(i);
        out += "[" + std::string(section->GetName().c_str()) + "]\n";
        for (const auto& entry : section->GetVars())
            out += std::string(entry.first.c_str()) + "=" + DumpConfigVar(*entry.second) + "\n";
    }
    return out;
}

// Joins lines with the given line end (none after the last line).
inline std::string JoinLines(const std::vector<std::string>& lines, const std::string& eol = "\r\n")
{
    std::string out;
    bool first = true;
    for (const std::string& line : lines) {
        if (!first)
            out += eol;
        out += line;
        first = false;
    }
    return out;
}
