/*
 * Makes one folder on the first call and hands back the same path afterwards; the file writer does
 * not depend on it and takes any path.
 */
#include "support/FuzzScratchFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

const std::string& FuzzScratchFolder()
{
    static const std::string s_folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        for (std::string pattern : {std::string("/dev/shm"), std::string(tmp && *tmp ? tmp : "/tmp")}) {
            pattern += "/homlings_fuzz_XXXXXX";
            if (mkdtemp(pattern.data()))
                return pattern;
        }
        return std::string();
    }();
    // Registered after s_folder is built, so at exit the handler runs before that string is
    // destroyed.
    static const bool s_removed = [] {
        if (!s_folder.empty())
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(s_folder, ec);
            });
        return true;
    }();
    (void)s_removed;
    return s_folder;
}

bool WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Only a missing folder earns a second try; any other failure of open returns false.
    if (fd < 0 && errno == ENOENT) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // close comes first so that the descriptor is released even after a short write.
    return close(fd) == 0 && done == size;
}
