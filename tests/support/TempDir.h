#pragma once
// A fresh folder under the system's temporary folder, removed with its
// contents when the object dies.
#include <cstdint>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_sPath; }
    std::string File(const std::string& name) const { return m_sPath + "/" + name; }
    // Writes a file below the folder, creating sub-folders; returns its path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_sPath;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
