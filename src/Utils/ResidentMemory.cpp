#include "Utils/ResidentMemory.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <map>
#include <sstream>

namespace {

// "Rss:   12 kB": the number after the name, 0 when there is none.
long KibAfter(const std::string& line, size_t nameLength)
{
    return std::strtol(line.c_str() + nameLength, nullptr, 10);
}

// A mapping's line "start-end perms offset device inode [path]" gives its
// path; field lines begin with a name ending in ':'.
bool MappingLine(const std::string& line, std::string& path)
{
    std::istringstream fields(line);
    std::string range, perms, offset, device, inode;
    if (!(fields >> range) || range.back() == ':' || range.find('-') == std::string::npos)
        return false;
    if (!(fields >> perms >> offset >> device >> inode))
        return false;
    // An unnamed mapping ends after the inode: the path of the mapping
    // before must not carry over to it.
    path.clear();
    std::getline(fields >> std::ws, path);
    if (path.empty())
        path = "[anon]";
    return true;
}

} // namespace

std::vector<SResidentMapping> ResidentMappings(std::istream& smaps)
{
    std::map<std::string, SResidentMapping> byPath;
    SResidentMapping* current = nullptr;
    std::string line, path;
    while (std::getline(smaps, line)) {
        if (line.empty())
            continue;
        if (MappingLine(line, path)) {
            current = &byPath[path];
            current->path = path;
        } else if (current && line.rfind("Rss:", 0) == 0) {
            current->rssKib += KibAfter(line, 4);
        } else if (current && line.rfind("Anonymous:", 0) == 0) {
            current->anonKib += KibAfter(line, 10);
        }
    }
    std::vector<SResidentMapping> v;
    for (auto& entry : byPath)
        v.push_back(entry.second);
    std::stable_sort(v.begin(), v.end(),
                     [](const SResidentMapping& a, const SResidentMapping& b) { return a.rssKib > b.rssKib; });
    return v;
}

std::vector<SResidentMapping> ResidentMappings()
{
    std::ifstream in("/proc/self/smaps");
    return in ? ResidentMappings(in) : std::vector<SResidentMapping>();
}

long ResidentKibOf(const std::string& path)
{
    // The table names files by their full path; a caller's path may be the
    // tail of it.
    long kib = 0;
    for (const SResidentMapping& m : ResidentMappings())
        if (!path.empty() && m.path.size() >= path.size() &&
            m.path.compare(m.path.size() - path.size(), path.size(), path) == 0)
            kib += m.rssKib;
    return kib;
}
