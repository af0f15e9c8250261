/*
 * Creates a uniquely named folder, writes files below it, and deletes the whole tree at the end.
 * Creating and writing throw on failure, so a test does not go on without its files. The
 * destructor instead ignores errors.
 */
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir()
{
    // mkdtemp replaces the six X in place, so they must stay last, and tmpl holds the real path
    // afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "homlings-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    m_sPath = tmpl;
}

TempDir::~TempDir()
{
    // The overloads that take an error code are used throughout, because an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    // Restore write permission first so that tests of read-only folders clean up.
    for (auto it = std::filesystem::recursive_directory_iterator(m_sPath, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    // The walk above visits only what lies below the folder, so the folder itself needs its own
    // call.
    std::filesystem::permissions(m_sPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_sPath, ec);
}

std::string TempDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    // The name must be relative: joining an absolute path would replace the folder.
    std::filesystem::path p = std::filesystem::path(m_sPath) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
    return p.string();
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const
{
    return Write(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
