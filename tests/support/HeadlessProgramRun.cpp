/*
 * Runs a command through the shell, sorts its output into lines and state hashes, and reads text
 * files in the same line form.
 */
#include "support/HeadlessProgramRun.h"

#include <sys/wait.h>

#include <cstdio>

SHeadlessProgramRun RunHeadlessProgram(const std::string& program, const std::string& args, const std::string& errFile)
{
    // The shell splits this string: args may carry several arguments, and a path with spaces needs
    // its own quotes.
    const std::string command = program + " " + args + " 2>" + (errFile.empty() ? std::string("/dev/null") : errFile);
    SHeadlessProgramRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return r;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        // A diagnostic printed without its line end may stand in front.
        const std::string l(line);
        r.lines.push_back(l.substr(0, l.find('\n')));
        // Unlike the entry in lines, this one drops what stands before "tick " and keeps its line
        // end: "warn tick 5\n" gives "tick 5\n".
        if (const size_t at = l.find("tick "); at != std::string::npos)
            r.hashes.push_back(l.substr(at));
    }
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            std::string l(line);
            lines.push_back(l.substr(0, l.find('\n')));
        }
        std::fclose(f);
    }
    return lines;
}
