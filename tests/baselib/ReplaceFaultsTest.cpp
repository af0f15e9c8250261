// Every user of the safe file writer in the library and the archive tool,
// each under every fault: the old file survives and the save says it failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barpack/BarWriter.h"
#include "baselib/ConfigSection.h"
#include "baselib/FileStream.h"
#include "baselib/J6MapFile.h"
#include "baselib/QWException.h"
#include "support/ReplaceFaults.h"
#include "support/TempDir.h"

namespace {

// All four savers below draw their data from these 64 KiB. No byte is zero, so SaveConfigSection
// can pass the same data as a C string without losing its tail.
const std::vector<uint8_t> kBig(64 * 1024, 0x5A);

class CBytes : public IJ6ChunkObject {
public:
    void Load(IJ6Chunk&) override {}
    void Save(IJ6Chunk& c) override { c.Save(kBig.data(), static_cast<unsigned int>(kBig.size())); }
};

bool SaveContainer(const std::string& target)
{
    J6::CMapFile file;
    if (!file.Open(target.c_str(), CFile::kWriteBinary, true))
        return false;
    // The container reports a refused chunk by throwing, not by a return value. The handler closes
    // the file and answers false, so the caller sees one kind of failure, whether a chunk or the
    // final Close went wrong.
    try {
        CBytes body;
        file.SaveChunkObject(130, 0, body);
        file.SaveChunk(200, 0, static_cast<unsigned int>(kBig.size()), kBig.data());
        return file.Close() == 1;
    } catch (const CJ6InvalidMapException&) {
        file.Close();
        return false;
    }
}

bool SaveArchive(const std::string& target)
{
    CBarWriter bar;
    // Four entries of 16 KiB add up to the 64 KiB that the other savers write.
    for (int i = 0; i < 4; ++i)
        bar.Add(std::vector<uint8_t>(kBig.begin(), kBig.begin() + 16 * 1024));
    return bar.WriteFile(target);
}

bool SaveByteStream(const std::string& target)
{
    CFileStream stream(true);
    if (!stream.Open(target.c_str(), CFileStream::kWrite))
        return false;
    // The result of the write is not looked at here; the answer of Close alone decides whether the
    // save counts as done.
    stream.Write(kBig.data(), static_cast<int>(kBig.size()));
    return stream.Close();
}

bool SaveConfigSection(const std::string& target)
{
    CConfigSection section("Faults");
    section.AddVar("Text", game_string(std::string(kBig.begin(), kBig.end()).c_str()));
    section.AddVar("Number", 7);
    return section.Save(target.c_str()) == 1;
}

TEST(ReplaceFaults, EveryUserKeepsTheOldFileAndReportsTheFailure)
{
    TempDir dir;
    const std::string container = dir.File("container/slot.sav");
    const std::string archive = dir.File("archive/data.bar");
    const std::string stream = dir.File("stream/data.bin");
    const std::string config = dir.File("config/section.cfg");
    // TempDir::Write gets the name relative to the folder, so the folder path and its slash are
    // cut off, leaving for example "container/slot.sav".
    for (const std::string& f : {container, archive, stream, config})
        dir.Write(f.substr(dir.Path().size() + 1), std::string("made"));
    const SReplaceUser users[] = {
        // The container keeps its fixed temporary file after a failed save.
        {"container", container, [&] { return SaveContainer(container); }, dir.File("container/tmp.sav")},
        {"archive", archive, [&] { return SaveArchive(archive); }, ""},
        {"byte stream", stream, [&] { return SaveByteStream(stream); }, ""},
        {"configuration section", config, [&] { return SaveConfigSection(config); }, ""},
    };
    // The faulty saves come first, while the target still holds "made"; the good save replaces it
    // last.
    for (const SReplaceUser& user : users) {
        for (EReplaceFault fault : kAllReplaceFaults)
            ExpectReplaceFaultIsSafe(user, fault);
        // And without a fault the same save goes through.
        EXPECT_TRUE(user.save()) << user.name;
        // The old content has four bytes, so a size above 16 shows that new data has arrived.
        EXPECT_GT(ReadFileBytes(user.target).size(), 16u) << user.name;
    }
}

} // namespace
