#pragma once
// Runs the headless game program with arguments and keeps what it prints
// of its state ("tick ..." lines) and its exit status; reads the files it
// writes line by line.
#include <string>
#include <vector>

struct SHeadlessProgramRun {
    int status = -1;
    std::vector<std::string> hashes;
    std::vector<std::string> lines;  // everything printed, line ends removed
};

// Standard error goes to errFile, or is dropped when errFile is empty.
SHeadlessProgramRun RunHeadlessProgram(const std::string& program, const std::string& args,
                                       const std::string& errFile = std::string());

// The lines of a text file the program wrote, line ends removed (none when
// it cannot be read).
std::vector<std::string> FileLines(const std::string& path);
