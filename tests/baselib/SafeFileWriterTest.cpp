// The one way to replace a file: what reaches the target, what is left
// beside it, and the permissions it keeps.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "baselib/ReplaceFile.h"
#include "baselib/SafeFileWriter.h"
#include "support/TempDir.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Lists the whole folder as a set, because directory iteration has no fixed order. Comparing it
// with the expected names exposes any leftover temporary file, whatever it is called.
std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st;
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    // A path that cannot be examined gives 0, which matches none of the modes expected below.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(SafeFileWriter, CommitReplacesTheTargetFromAFileBesideIt)
{
    TempDir dir;
    const std::string target = dir.Write("t.dat", std::string("old"));
    // chmod ignores the umask, so the old file has exactly 0640 wherever the test runs.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    CSafeFileWriter w;
    ASSERT_TRUE(w.Open(target.c_str()));
    const std::string temp = w.TempPath();
    EXPECT_EQ(temp.rfind(target + ".", 0), 0u) << temp;
    // Seven more characters are the dot checked above and six that make the name unique, so
    // "t.dat" gives a name of 12 characters.
    EXPECT_EQ(temp.size(), target.size() + 7);
    EXPECT_TRUE(w.Write("ne", 2));
    EXPECT_TRUE(w.Write("w", 1));
    EXPECT_EQ(ReadFileBytes(target), Bytes("old")) << "nothing reaches the target before Commit";
    EXPECT_EQ(ModeOf(temp), 0640u) << "the permissions are taken before any byte is written";
    EXPECT_TRUE(w.Commit());
    EXPECT_EQ(ReadFileBytes(target), Bytes("new"));
    EXPECT_EQ(ModeOf(target), 0640u);
    // Only the target is left, so Commit has moved the temporary file away instead of copying it.
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"t.dat"}));
    EXPECT_FALSE(w.HasFailed());
}

TEST(SafeFileWriter, NewFileGetsTheUmaskDefault)
{
    TempDir dir;
    // A umask of 027 takes group write and all rights of others from the usual 0666, which leaves
    // 0640. The umask belongs to the whole process, so it is put back before the checks, which
    // could otherwise affect later tests.
    const mode_t old = ::umask(027);
    EXPECT_TRUE(ReplaceFileContents(dir.File("n.dat").c_str(), "x", 1));
    ::umask(old);
    EXPECT_EQ(ModeOf(dir.File("n.dat")), 0640u);
    EXPECT_EQ(ReadFileBytes(dir.File("n.dat")), Bytes("x"));
}

TEST(SafeFileWriter, AbortAndTheDestructorLeaveTheOldFileAndNoTemporary)
{
    TempDir dir;
    const std::string target = dir.Write("t.dat", std::string("old"));
    {
        CSafeFileWriter w;
        ASSERT_TRUE(w.Open(target.c_str()));
        w.Write("new", 3);
        w.Abort();
        EXPECT_FALSE(w.IsOpen());
        EXPECT_FALSE(w.Commit()) << "nothing left to commit";
    }
    {
        // Neither Commit nor Abort is called here; leaving the block has to discard the written
        // bytes and the temporary file.
        CSafeFileWriter w;
        ASSERT_TRUE(w.Open(target.c_str()));
        w.Write("new", 3);
    }
    EXPECT_EQ(ReadFileBytes(target), Bytes("old"));
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"t.dat"}));
}

TEST(SafeFileWriter, RefusedTargetsAndFolders)
{
    TempDir dir;
    const std::string real = dir.Write("real.dat", std::string("keep"));
    // The link leads to a real file, so a writer that followed it would change "keep", which is
    // checked at the end.
    ASSERT_EQ(::symlink(real.c_str(), dir.File("link.dat").c_str()), 0);
    std::filesystem::create_directories(dir.File("folder.dat"));
    struct SCase {
        const char* name;
        std::string target;
        int openErrno;    // 0: Open succeeds
        int commitErrno;  // the failure of Commit then
    };
    const SCase cases[] = {
        {"symbolic link", dir.File("link.dat"), ELOOP, 0},
        {"missing folder", dir.File("none/x.dat"), ENOENT, 0},
        {"empty name", "", EINVAL, 0},
        {"folder in the way", dir.File("folder.dat"), 0, EISDIR},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSafeFileWriter w;
        // A failed Open must leave the writer in a state where later calls also fail, so a caller
        // may check only Commit.
        if (c.openErrno) {
            EXPECT_FALSE(w.Open(c.target.c_str()));
            EXPECT_EQ(w.Error(), c.openErrno);
            EXPECT_FALSE(w.Write("x", 1));
            EXPECT_FALSE(w.Commit());
        } else {
            // The temporary file is created beside the folder without trouble; the obstacle shows
            // up only when Commit tries to put the file in its place.
            ASSERT_TRUE(w.Open(c.target.c_str()));
            EXPECT_TRUE(w.Write("x", 1));
            EXPECT_FALSE(w.Commit());
            EXPECT_EQ(w.Error(), c.commitErrno);
        }
        EXPECT_TRUE(w.HasFailed());
    }
    EXPECT_FALSE(ReplaceFileContents(nullptr, "x", 1));
    EXPECT_EQ(ReadFileBytes(real), Bytes("keep"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.dat")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.dat")));
    // Three names remain: the failed Commit has removed its temporary file, and the missing folder
    // "none" was not created by the attempt to open a file in it.
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"real.dat", "link.dat", "folder.dat"}));
}

TEST(SafeFileWriter, NamedTemporaryReplacesALeftoverAndNeverFollowsALink)
{
    TempDir dir;
    const std::string target = dir.Write("t.dat", std::string("old"));
    const std::string victim = dir.Write("victim.dat", std::string("keep me"));
    const std::string temp = dir.File("tmp.sav");
    struct SCase {
        const char* name;
        // Prepares the temporary path before Open. A plain function pointer suffices, as the
        // lambdas capture nothing and get both paths as arguments.
        void (*plant)(const std::string& temp, const std::string& victim);
    };
    const SCase cases[] = {
        {"nothing there", [](const std::string&, const std::string&) {}},
        {"a leftover", [](const std::string& t, const std::string&) {
             // Removing a path that does not exist is no error, so the case does not depend on
             // what the one before it left.
             std::filesystem::remove(t);
             ::close(::creat(t.c_str(), 0600));
         }},
        {"a planted link", [](const std::string& t, const std::string& v) {
             std::filesystem::remove(t);
             // An ASSERT inside the lambda returns only from the lambda; the failure is recorded,
             // but the loop goes on with this case.
             ASSERT_EQ(::symlink(v.c_str(), t.c_str()), 0);
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(temp, victim);
        CSafeFileWriter w;
        ASSERT_TRUE(w.Open(target.c_str(), temp.c_str()));
        EXPECT_EQ(w.TempPath(), temp);
        // Each case writes its own name, so the target cannot pass the check below with the
        // content of the previous round.
        EXPECT_TRUE(w.Write(c.name, std::strlen(c.name)));
        EXPECT_TRUE(w.Commit());
        EXPECT_EQ(ReadFileBytes(target), Bytes(c.name));
        // Had Open followed the planted link, the victim would now hold "a planted link".
        EXPECT_EQ(ReadFileBytes(victim), Bytes("keep me"));
        EXPECT_FALSE(std::filesystem::exists(temp));
    }
    CSafeFileWriter same;
    EXPECT_FALSE(same.Open(target.c_str(), target.c_str())) << "the target is never its own temporary file";
}

TEST(SafeFileWriter, KeptTemporaryStaysAfterAFailure)
{
    TempDir dir;
    std::filesystem::create_directories(dir.File("folder.dat"));
    const std::string temp = dir.File("tmp.sav");
    {
        CSafeFileWriter w;
        // With this flag the temporary file outlives Abort and the destructor, unlike in the tests
        // above.
        ASSERT_TRUE(w.Open(dir.File("t.dat").c_str(), temp.c_str(), CSafeFileWriter::kKeepFailedTemporary));
        w.Write("part", 4);
        w.Abort();
    }
    // The bytes written before Abort have to be in the kept file, not lost in a buffer.
    EXPECT_EQ(ReadFileBytes(temp), Bytes("part"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("t.dat")));
    CSafeFileWriter w;
    // The file kept by the block above still lies at this path, so Open also has to cope with its
    // own leftover. Commit then fails because a folder stands at the target.
    ASSERT_TRUE(w.Open(dir.File("folder.dat").c_str(), temp.c_str(), CSafeFileWriter::kKeepFailedTemporary));
    EXPECT_FALSE(w.Commit());
    EXPECT_TRUE(std::filesystem::exists(temp));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.dat")));
}

} // namespace
