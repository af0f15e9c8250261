#include "support/SeedWriter.h"

#include <cstdio>
#include <filesystem>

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
    if (!f || (bytes.size() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ++m_iFailures;
    }
    if (f && std::fclose(f) != 0)
        ++m_iFailures;
}

void SeedWriter::Add(const std::string& name, const std::string& bytes)
{
    Add(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}
