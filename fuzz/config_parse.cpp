// The configuration parser on arbitrary text: it must not stop, hang or read
// outside the data, and parsing the same text a second time must leave the
// store as the first parse did.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "baselib/ConfigManager.h"
#include "baselib/ConfigSection.h"
#include "baselib/ConfigVar.h"

namespace {

// The count passed to AddDefines is written out as 4 and has to follow this table.
const SConfigTypeString kDefines[] = {{37, "GOOD_WINE"}, {7, "GOOD_BOARD"}, {155, "BUILDING_CASTLE_DOOR"}, {0, "A"}};

// Turns the store into text so that two states can be compared as strings. Sections and variables
// are taken in the order the store gives them, so a changed order counts as a difference too.
std::string Dump(const CConfigManager& store)
{
    std::string out;
    char buf[64];
    for (int i = 0; i < store.GetSectionCount(); ++i) {
        const CConfigSection* section = store.GetSectionAt(i);
        out += '[';
        out += section->GetName().c_str();
        out += "]\n";
        for (const auto& entry : section->GetVars()) {
            const CConfigVar& var = *entry.second;
            out += entry.first.c_str();
            // Type and count come before the value, so an integer 5 and a string "5" give
            // different lines.
            std::snprintf(buf, sizeof buf, "=%d/%d:", var.GetType(), var.GetValueCount());
            out += buf;
            switch (var.GetType()) {
            case CFGVAR_INT:
                out += std::to_string(var.GetIntValue());
                break;
            case CFGVAR_FLOAT:
                // The hexadecimal form is exact, so a change in the last bit of a float shows,
                // where a rounded decimal could hide it.
                std::snprintf(buf, sizeof buf, "%a", static_cast<double>(var.GetFloatValue()));
                out += buf;
                break;
            case CFGVAR_STRING:
                out += var.GetStringValue().c_str();
                break;
            case CFGVAR_INTARRAY:
                // The comma keeps arrays apart whose digits run together, such as 1,23 and 12,3.
                for (int k = 0; k < var.GetValueCount(); ++k)
                    out += std::to_string(var.GetIntArray()[k]) + ",";
                break;
            }
            out += '\n';
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The limit of 1 MiB also keeps the size well within the int that ParseData is given.
    if (size > (1u << 20))
        return 0;
    static const char kNothing = 0;
    const char* text = size ? reinterpret_cast<const char*>(data) : &kNothing;  // null means "no buffer"
    const int n = static_cast<int>(size);
    CConfigManager store;
    store.AddDefines(kDefines, 4);
    // Whatever the text holds, the parser has to return 1; malformed input is no reason for
    // another result.
    if (store.ParseData(text, n) != 1)
        std::abort();
    const std::string once = Dump(store);
    // The same store is used without clearing it, so values that are appended or sections that are
    // doubled instead of replaced show up in the second dump.
    store.ParseData(text, n);
    if (Dump(store) != once) {
        std::fprintf(stderr, "a second parse changed the store\n");
        std::abort();
    }
    return 0;
}
