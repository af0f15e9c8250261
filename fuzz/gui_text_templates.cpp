// The string table's templates (the language question, the credits) with
// arbitrary texts and arguments: the result never passes its limit, holds
// nothing but the template's own bytes and the arguments, and no
// conversion other than the filled "%s" changes anything. Input: a byte
// of argument count (low bit + 1) and limit choice, then the template and
// two arguments, separated by zero bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Menus/GuiTextTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int argCount = (data[0] & 1) + 1;
    const size_t limits[4] = {256, 8192, 1, 7};
    const size_t limit = limits[(data[0] >> 1) & 3];
    std::vector<std::string> parts(3);
    size_t part = 0;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0 && part + 1 < parts.size())
            ++part;
        else
            parts[part] += static_cast<char>(data[i]);
    }
    const char* args[2] = {parts[1].c_str(), parts[2].c_str()};
    const std::string& text = parts[0];
    const std::string out = FillTextTemplate(text.c_str(), args, argCount, limit);
    if (out.size() >= limit)
        std::abort();
    // With room for everything, the result is the template with its first
    // places filled: built again here the plain way.
    std::string expect;
    size_t from = 0;
    for (int k = 0; k < argCount; ++k) {
        const size_t at = text.find("%s", from);
        if (at == std::string::npos)
            break;
        expect += text.substr(from, at - from);
        expect += args[k];
        from = at + 2;
    }
    expect += text.substr(from);
    if (expect.size() < limit && out != expect)
        std::abort();
    if (expect.compare(0, out.size(), out) != 0)
        std::abort();  // a cut result is the start of the whole
    return 0;
}
