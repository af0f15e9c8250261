/*
 * Creates the corpus folder and writes one file per seed into it, counting failures as it goes, so
 * that one bad seed does not cost the rest. Text seeds and regression files both pass through the
 * byte Add, and Finish turns the shared count into the exit code.
 */
#include "support/SeedWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

SeedWriter::SeedWriter(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argc > 0 ? argv[0] : "seeds");
        m_iFailures = 1;
        return;
    }
    m_sDir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(m_sDir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", m_sDir.c_str(), ec.message().c_str());
        m_iFailures = 1;
    }
}

void SeedWriter::Add(const std::string& name, const std::vector<uint8_t>& bytes)
{
    if (m_sDir.empty())
        return;
    std::string path = m_sDir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    // An empty seed skips fwrite, yet the open alone leaves a file of 0 bytes.
    if (!f || (bytes.size() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ++m_iFailures;
    }
    // Buffered bytes may reach the disk only here, so a full disk can show up at the close.
    if (f && std::fclose(f) != 0)
        ++m_iFailures;
}

void SeedWriter::Add(const std::string& name, const std::string& bytes)
{
    Add(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void SeedWriter::AddFolder(const std::string& dir)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", entry.path().c_str());
            ++m_iFailures;
            continue;
        }
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The prefix keeps a regression input from overwriting a generated seed of the same name.
        Add("regression-" + entry.path().filename().string(), bytes);
    }
    if (ec) {
        std::fprintf(stderr, "cannot list %s: %s\n", dir.c_str(), ec.message().c_str());
        ++m_iFailures;
    }
}
