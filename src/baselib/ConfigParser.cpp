// The configuration file parser of the store. Line-based and driven by a few
// fixed characters; it never reports an error: a line that fits no rule is
// skipped. Lines end at a carriage return, whose next byte is skipped
// unseen, so a file with line feeds only is a single line. Every position
// stays within [0, end); reads past the end are never made.
#include <climits>
#include <cstring>

#include "baselib/ConfigConvert.h"
#include "baselib/ConfigFile.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigSection.h"
#include "baselib/ConfigVar.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Past the line end and the byte after it.
int SkipLineEnd(int crPos)
{
    return crPos > INT_MAX - 2 ? INT_MAX : crPos + 2;
}

game_string Trimmed(const game_string& text, bool trailingToo)
{
    const char* s = text.c_str();
    int from = 0;
    int to = text.length();
    while (from < to && IsBlank(s[from]))
        ++from;
    while (trailingToo && to > from && IsBlank(s[to - 1]))
        --to;
    return text.substr(from, to - from);
}

} // namespace

int CConfigManager::Parse(CConfigFile* file)
{
    if (!file || !file->GetConfig())
        return 0;
    return ParseData(file->GetConfig(), file->GetSize());
}

int CConfigManager::ParseData(const char* data, int size)
{
    if (!data)
        return 0;
    int pos = 0;
    const int end = size > 0 ? size : 0;
    while (pos < end) {
        game_string name = ParseFindSection(data, pos, end);
        if (!name.empty())
            ParseAddSectionVars(GetSection(name, true), data, pos, end);
    }
    return 1;
}

game_string CConfigManager::ParseGetLine(const char* data, int& pos, const int& end)
{
    const int p = pos < 0 ? 0 : pos;
    if (p >= end || data[p] == '\r') {
        pos = SkipLineEnd(p);
        return game_string();
    }
    // The line runs to the next carriage return, or to the end.
    const void* cr = std::memchr(data + p + 1, '\r', static_cast<size_t>(end - p - 1));
    const int q = cr ? static_cast<int>(static_cast<const char*>(cr) - data) : end;
    pos = SkipLineEnd(q);
    if (data[p] == ';')
        return game_string();  // a comment only in the first column

    // Leading blanks go; zero bytes are dropped wherever they stand.
    int from = p;
    while (from < q && (IsBlank(data[from]) || data[from] == 0))
        ++from;
    game_string line;
    if (from == q)
        return line;
    if (!std::memchr(data + from, 0, static_cast<size_t>(q - from))) {
        line.resize(q - from);
        std::memcpy(line.data(), data + from, static_cast<size_t>(q - from));
        return line;
    }
    int kept = 0;
    for (int i = from; i < q; ++i)
        kept += data[i] != 0;
    line.resize(kept);
    char* out = line.data();
    for (int i = from; i < q; ++i) {
        if (data[i] != 0)
            *out++ = data[i];
    }
    return line;
}

game_string CConfigManager::ParseFindSection(const char* data, int& pos, const int& end)
{
    while (pos < end) {
        game_string line = ParseGetLine(data, pos, end);
        if (line.empty())
            continue;
        const int open = line.find('[');
        const int close = line.find(']');
        if (open >= 0 && close > open)
            return line.substr(open + 1, close - open - 1);
    }
    return game_string();
}

void CConfigManager::ParseAddSectionVars(CConfigSection* section, const char* data, int& pos, const int& end)
{
    // Look for the block opener; a "}" or "[" line is read again outside.
    for (;;) {
        if (pos >= end)
            return;
        const int mark = pos;
        game_string line = ParseGetLine(data, pos, end);
        if (line.empty())
            continue;
        if (line[0] == '}' || line[0] == '[') {
            pos = mark;
            return;
        }
        if (line[0] == '{')
            break;
    }

    while (pos < end) {
        game_string line = ParseGetLine(data, pos, end);
        if (line.empty())
            continue;
        if (line[0] == '}')
            return;
        game_string key;
        game_string value;
        switch (ParseGetVar(line, key, value)) {
        case CFGVAR_INT: {
            int v;
            if (value.find('<') >= 0) {
                bool malformed = false;
                v = ParseGetDefineVar(value, &malformed);
                if (malformed)
                    break;
            } else {
                v = ConfigParseInt(value.c_str());
            }
            section->AddVar(key, v);
            break;
        }
        case CFGVAR_INTARRAY: {
            int n = ConfigParseInt(value.c_str());
            if (n < 1)
                break;
            if (n > CConfigVar::kMaxValueCount)
                n = CConfigVar::kMaxValueCount;
            // Zero-filled: an array cut short by the end of the data keeps
            // zeros in the entries it did not get.
            int values[CConfigVar::kMaxValueCount] = {};
            int count = 0;
            bool wellFormed = ParseGetArrayVars(line, values, count, n);
            // A short array takes its values from the following lines,
            // whatever they hold, "}" and section heads included.
            while (count < n && pos < end) {
                game_string next = ParseGetLine(data, pos, end);
                if (!next.empty())
                    wellFormed = ParseGetArrayVars(next, values, count, n) && wellFormed;
            }
            if (wellFormed)
                section->AddVar(key, values, n);
            break;
        }
        case CFGVAR_FLOAT:
            section->AddVar(key, ConfigParseFloat(value.c_str()));
            break;
        case CFGVAR_STRING:
            section->AddVar(key, value);
            break;
        default:
            break;
        }
    }
}

int CConfigManager::ParseGetVar(game_string& line, game_string& key, game_string& value)
{
    const int eq = line.find('=');
    if (eq < 0)
        return 0;
    key = line.substr(0, eq);
    // The key ends at its first blank: "Max Speed = 3" names "Max".
    const int space = key.find(' ');
    const int tab = key.find('\t');
    int cut = space >= 1 ? space : -1;
    if (tab >= 1 && (cut < 0 || tab < cut))
        cut = tab;
    if (cut >= 1)
        key.resize(cut);

    const int open = key.find('[');
    if (open >= 1) {
        const int close = key.find(']');
        if (close < open)
            return 0;  // no "]" after the "[" within the key: not a usable count
        value = key.substr(open + 1, close - open - 1);
        key.resize(open);
        line = Trimmed(line.substr(eq + 1), false);
        return CFGVAR_INTARRAY;
    }

    value = Trimmed(line.substr(eq + 1), true);
    if (value.find('"') >= 0) {
        // The quotes are the first and the last character, whatever they are.
        if (value.length() < 2)
            return 0;  // a lone quote holds no string
        value = value.substr(1, value.length() - 2);
        return CFGVAR_STRING;
    }
    return value.find('.') >= 0 ? CFGVAR_FLOAT : CFGVAR_INT;
}

bool CConfigManager::ParseGetArrayVars(game_string& text, int* values, int& count, int& max)
{
    bool wellFormed = true;
    int from = 0;
    // A value counts only when a comma follows it.
    while (count < max) {
        const int comma = text.find(',', from);
        if (comma < 0)
            break;
        game_string item = text.substr(from, comma - from);
        int v;
        if (item.find('<') >= 0) {
            bool malformed = false;
            v = ParseGetDefineVar(item, &malformed);
            wellFormed = wellFormed && !malformed;
        } else {
            v = ConfigParseInt(item.c_str());
        }
        values[count++] = v;
        from = comma + 1;
    }
    return wellFormed;
}

int CConfigManager::ParseGetDefineVar(game_string& value, bool* malformed)
{
    // The name starts at the second character: a reference must begin the
    // value. Without a ">" after that there is no name to take.
    const int close = value.find('>');
    if (close < 1) {
        if (malformed)
            *malformed = true;
        return -1;
    }
    value = value.substr(1, close - 1);
    return GetDefineValue(value.c_str());
}
