// Seeds of gui_text_templates: the language question and the credits as a
// string table may hold them, with conversions that must stay text, long
// names and texts, and cut UTF-8.
#include <string>

#include "support/SeedWriter.h"

namespace {

std::string Seed(char mode, const std::string& text, const std::string& a, const std::string& b)
{
    return std::string(1, mode) + text + std::string(1, '\0') + a + std::string(1, '\0') + b;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("language", Seed(0, "Switch the language to %s?", "Deutsch", ""));
    w.Add("credits", Seed(3, "<p>%s</p><p>%s</p>", "Version 1.0", "Homlings team"));
    w.Add("conversions", Seed(0, "%n%x%d%%%s%s%p", "A", "B"));
    w.Add("long_name", Seed(0, "%s!", std::string(600, 'n'), ""));
    w.Add("long_text", Seed(2, std::string(9000, 't') + "%s", "a", "b"));
    w.Add("utf8_cut", Seed(6, "\xC3\xA9\xC3\xA9\xE2\x82\xAC%s", "\xE2\x82\xAC", ""));
    w.Add("tiny_limit", Seed(4, "%s", "abc", "def"));
    return w.Finish();
}
