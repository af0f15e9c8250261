// Seeds of the configuration parser: texts in every line-end style, each
// rule of the syntax, the damaged lines it must ignore, and a file written
// by the store's own section writer.
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "baselib/ConfigSection.h"
#include "support/SeedWriter.h"

namespace {

// Builds each configuration text in memory and hands it to the seed writer under a name. Join puts
// the line end between lines only, so a text made from a list ends right after its last line. The
// syntax cases are literal lines, while the store's own output comes from saving a section to a
// temporary file and reading it back.
std::string Join(const std::vector<std::string>& lines, const std::string& eol)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? eol : "") + lines[i];
    return out;
}

// The file is read in binary, so its line ends reach the seed as saved. The result is empty when
// the temporary file can't be made or Save doesn't return 1.
std::string WrittenByTheStore()
{
    CConfigSection section("Written");
    section.AddVar("Int", -5);
    section.AddVar("Float", 0.25f);
    section.AddVar("Text", game_string("a \"quoted\" text"));
    const int values[] = {1, 2, 3, 4};
    section.AddVar("Prio", values, 4);
    // mkstemp replaces the six X in place, so this must be a writable array.
    char path[] = "/tmp/homlings_cfgseed_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return std::string();
    close(fd);
    std::string bytes;
    if (section.Save(path) == 1) {
        if (FILE* in = std::fopen(path, "rb")) {
            char buf[4096];
            size_t got;
            while ((got = std::fread(buf, 1, sizeof buf, in)) > 0)
                bytes.append(buf, got);
            std::fclose(in);
        }
    }
    std::remove(path);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    const std::vector<std::string> full = {
        "; comment", "[Logic]", "{", "Count = 5 ; five", "Scale = 1.5", "Speed = 1e3", "Ratio = .5", "Hex = 0x10",
        "Name = \"Homling\" ; remark", "   ; x = 1", "Max Speed = 3", "Good = <GOOD_WINE>", "Bad = <NOPE>",
        "List[3] = <GOOD_BOARD>,2, <A>,", "Split[4] = 1,2,", "3,4,", "Big = 99999999999", "Huge = 1.0e39",
        "}", "[A]", "[B]", "{", "X = 1", "X = 2.5", "X = \"s\"", "}", "[]", "{", "Y = 1", "}"};
    w.Add("crlf", Join(full, "\r\n"));
    w.Add("lf_only", Join(full, "\n"));
    w.Add("cr_only", Join(full, "\r"));
    w.Add("short_array_swallows", Join({"[A]", "{", "Limits[3] = 10,20,30", "}", "[B]", "{", "X = 1,", "Y = 2", "}"}, "\r\n"));
    w.Add("short_array_at_end", Join({"[S]", "{", "A[255] = 1,2,"}, "\r\n"));
    w.Add("malformed", Join({"[S]", "{", "Quote = \"", "Open[3 = 1,2,3,", "Blank[ 3] = 1,", "Back]x[2 = 1,",
                             "Def = <GOOD_WINE", "Gt = >A<", "Arr[2] = <A,5,", "[T", "T]", "}"},
                            "\r\n"));
    // The explicit length keeps the zero bytes, where a plain C string would stop after Na; the 1
    // drops the literal's own terminator.
    static const char kZeros[] = "[S]\r\n{\r\nNa\0me = 4\r\n\0 X = 1\r\n}";
    w.Add("zero_bytes", std::string(kZeros, sizeof kZeros - 1));
    // The count is 2^32 + 1, which would become 1 if cut to 32 bits.
    w.Add("count_beyond_32_bits", "[S]\r\n{\r\nL[4294967297] = 1,2,\r\n}");
    w.Add("open_block", "[S]\r\n{\r\nX = 1");
    w.Add("lone_bytes", "[");
    w.Add("empty", "");
    w.Add("written_by_store", WrittenByTheStore());
    return w.Finish();
}
