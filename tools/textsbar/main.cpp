// textsbar OUT [--texts FILE]: writes the string tables "texts.bar" for six
// languages. Every id 1 to 2161 holds "<code> <id>" unless FILE gives it a
// text: one line per text, "<language><TAB><id><TAB><text>", the language
// as a code (en fr de it es ja), a number 0 to 5 or "*" for all six; "\n"
// and "\t" in the text stand for a line feed and a tab.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "textsbar/TextsBarWriter.h"

namespace {

const char kUsage[] =
    "usage: textsbar OUT [--texts FILE]\n"
    "Writes the string tables OUT (texts.bar) for en, fr, de, it, es and ja.\n"
    "Every id 1-2161 holds \"<code> <id>\" unless FILE sets it: one line per text,\n"
    "\"<language>TAB<id>TAB<text>\" (language en..ja, 0..5 or * for all).\n";

// The result 1 is the exit code of main, so a caller can report and leave in one statement.
int Fail(const std::string& text)
{
    std::fprintf(stderr, "textsbar: %s\n", text.c_str());
    return 1;
}

// Replaces backslash-n and backslash-t. Another backslash, also one at the end of the text, is
// copied as it stands, so a backslash has no escape of its own: two backslashes and an n give one
// backslash and a line feed.
std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == 't')) {
            out += s[i + 1] == 'n' ? '\n' : '\t';
            // Steps over the letter, which would otherwise be copied after the line feed or tab.
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Stops at the first bad line and names it in the error. The lines before it are already in the
// writer by then, so after false the writer holds a partial set; main then leaves without writing.
bool ReadTexts(const char* path, textsbar::CTextsBarWriter& writer, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = std::string("cannot read '") + path + "'";
        return false;
    }
    std::string line;
    // Skipped empty lines count too, so the number in an error matches the one an editor shows.
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // A missing first tab makes b npos as well, so one test covers both. For
        // "en<TAB>12<TAB>Hi" a is 2 and b is 5, and the id is the 2 characters from 3. Further
        // tabs belong to the text.
        const size_t a = line.find('\t');
        const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) {
            error = std::string(path) + ":" + std::to_string(n) + ": expected language, id and text";
            return false;
        }
        const std::string lang = line.substr(0, a);
        char* end = nullptr;
        const std::string idText = line.substr(a + 1, b - a - 1);
        const long id = std::strtol(idText.c_str(), &end, 10);
        const std::string text = Unescape(line.substr(b + 1));
        // The number must fill the whole field: "12x" leaves end at the x. An empty field also
        // leaves end at the final 0, hence the separate test.
        bool ok = end && *end == 0 && !idText.empty();
        if (ok && lang == "*")
            ok = writer.SetTextAll(static_cast<int>(id), text);
        else if (ok)
            ok = writer.SetText(textsbar::LanguageOf(lang), static_cast<int>(id), text);
        if (!ok) {
            error = std::string(path) + ":" + std::to_string(n) + ": bad language or id 1-2161";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const char* out = nullptr;
    const char* texts = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--texts")) {
            if (i + 1 >= argc)
                return Fail("--texts needs a file");
            // Takes the file name along with the option, so the loop doesn't see it as OUT.
            texts = argv[++i];
        } else if (argv[i][0] == '-') {
            return Fail(std::string("unknown option ") + argv[i] + " (see textsbar --help)");
        } else if (!out) {
            out = argv[i];
        } else {
            return Fail("more than one output file");
        }
    }
    if (!out)
        return Fail("no output file (see textsbar --help)");
    textsbar::CTextsBarWriter writer;
    std::string error;
    // The texts are read before OUT is touched, so a bad line leaves an existing table as it was.
    if (texts && !ReadTexts(texts, writer, error))
        return Fail(error);
    if (!writer.WriteFile(out, &error))
        return Fail(error);
    return 0;
}
