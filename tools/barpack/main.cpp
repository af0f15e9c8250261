// barpack OUT FILE...: writes the ".bar" archive OUT whose entries are the
// given files in order, and checks it by reading it back.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "barpack/BarWriter.h"
#include "baselib/Lib.h"

namespace {

// The stream is a parameter so that requested help goes to standard output.
void Usage(FILE* out)
{
    std::fprintf(out,
                 "usage: barpack OUT FILE...\n"
                 "Writes the indexed archive OUT whose entries are the FILEs in the given order.\n");
}

// Returns false for a missing path, a directory or a read error. An empty file counts as success
// and gives an empty vector, since reaching the end doesn't set the bad bit.
bool ReadWhole(const char* path, std::vector<uint8_t>& bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv)
{
    // Help is looked for among all arguments before any file is touched, so an input named exactly
    // "-h" can't be packed under that spelling.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            Usage(stdout);
            return 0;
        }
    }
    // Exit code 2 means wrong usage, 1 a failure while working. OUT alone is accepted: the loop
    // below then adds nothing.
    if (argc < 2) {
        std::fprintf(stderr, "barpack: missing output file (try --help)\n");
        return 2;
    }
    CBarWriter writer;
    for (int i = 2; i < argc; ++i) {
        std::vector<uint8_t> bytes;
        if (!ReadWhole(argv[i], bytes)) {
            std::fprintf(stderr, "barpack: cannot read %s\n", argv[i]);
            return 1;
        }
        // OUT isn't named to the writer until every input was read, so an unreadable input ends
        // the run first.
        writer.Add(bytes);
    }
    std::string error;
    if (!writer.WriteFile(argv[1], &error)) {
        std::fprintf(stderr, "barpack: %s\n", error.c_str());
        return 1;
    }
    Lib check;
    if (!check.Open(argv[1], 1)) {
        std::fprintf(stderr, "barpack: %s does not read back as an archive\n", argv[1]);
        return 1;
    }
    // Compares the number of entries, not their bytes.
    if (check.GetEntryCount() != static_cast<int>(writer.Count())) {
        std::fprintf(stderr, "barpack: %s reads back with %d entries instead of %zu\n", argv[1],
                     check.GetEntryCount(), writer.Count());
        return 1;
    }
    return 0;
}
