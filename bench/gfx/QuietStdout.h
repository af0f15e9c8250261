#pragma once
// Standard output goes to /dev/null while it lives: the gfx manager prints
// its texture total at each page load, which would flood a benchmark's table.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

class CQuietStdout {
public:
    CQuietStdout()
    {
        std::fflush(stdout);
        m_iSaved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~CQuietStdout()
    {
        std::fflush(stdout);
        dup2(m_iSaved, 1);
        close(m_iSaved);
    }
    CQuietStdout(const CQuietStdout&) = delete;
    CQuietStdout& operator=(const CQuietStdout&) = delete;

private:
    int m_iSaved;
};
