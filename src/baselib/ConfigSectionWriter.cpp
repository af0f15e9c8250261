// Writes one section of the store in the configuration file syntax, so that
// the parser reads it back into the same variables.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "baselib/ConfigSection.h"
#include "baselib/FileError.h"
#include "baselib/SafeFileWriter.h"

namespace {

// Any length: keys and string values may be longer than a line buffer.
void AppendF(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendF(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        const size_t old = out.size();
        out.resize(old + static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[old], static_cast<size_t>(n) + 1, format, again);
        out.resize(old + static_cast<size_t>(n));
    }
    va_end(again);
}

} // namespace

int CConfigSection::Save(const char* path) const
{
    std::string out = "//\r\n// Automatically generated file. Do not edit!\r\n// \r\n\r\n";
    AppendF(out, "[%s]\r\n{\r\n", m_sName.c_str());
    for (const auto& entry : m_mVars) {
        const char* key = entry.first.c_str();
        const CConfigVar* var = entry.second;
        switch (var->GetType()) {
        case CFGVAR_INT:
            AppendF(out, "    %s = %d\r\n", key, var->GetIntValue());
            break;
        case CFGVAR_FLOAT:
            AppendF(out, "    %s = %f\r\n", key, static_cast<double>(var->GetFloatValue()));
            break;
        case CFGVAR_STRING:
            AppendF(out, "    %s = \"%s\"\r\n", key, var->GetStringValue().c_str());
            break;
        case CFGVAR_INTARRAY: {
            const int* values = var->GetIntArray();
            const int count = var->GetValueCount();
            if (!values || count == 0)
                break;
            AppendF(out, "    %s[%d] = ", key, count);
            // Every value with its comma, the last one too: the parser takes
            // only values that a comma follows.
            for (int i = 0; i < count; ++i)
                AppendF(out, "%d,", values[i]);
            out += "\r\n";
            break;
        }
        default:
            break;
        }
    }
    out += "}";

    // Written beside the old file and swapped in whole: a failure halfway
    // never leaves a cut-off configuration behind.
    CSafeFileWriter file;
    if (!file.Open(path)) {
        FileErrorLine(__FILE__, __LINE__, "CFile::Open can't open file `%s'", path ? path : "(null)");
        return 0;
    }
    if (!file.Write(out.data(), out.size()) || !file.Commit()) {
        FileErrorLine(__FILE__, __LINE__, "CConfigSection::Save can't write file `%s'", path);
        return 0;
    }
    return 1;
}
