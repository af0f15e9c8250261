#pragma once
// The command line of the tools that write files below one folder: "TOOL
// DIR" or "TOOL --help" (the usage on stdout, status 0); anything else
// gives the usage on stderr and status 2, a failed write its reason and 1.
#include <cstdio>
#include <cstring>
#include <string>

inline int FolderToolMain(int argc, char** argv, const char* tool, const char* usage,
                          bool (*write)(const std::string& folder, std::string* error))
{
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if (argc != 2 || help) {
        std::fputs(usage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    std::string error;
    if (!write(argv[1], &error)) {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
        return 1;
    }
    return 0;
}
