// Runs the lzhl tool given as argument over generated files from 0 bytes to
// 8 MiB (noise, text, runs; one block and many) and checks that unpacking
// gives every byte back. Exit code 0 when all round trips hold.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

bool WriteFile(const std::string& path, const Bytes& b)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // An empty vector may hand out a null data pointer, so the empty case creates the file and
    // skips fwrite.
    bool ok = b.empty() || std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // The close comes first in the condition so that the file is closed even after a short write;
    // a failing close counts too, because buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

bool ReadFile(const std::string& path, Bytes& b)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    b.clear();
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// Returns the tool's exit code, or -1 when fork or waitpid fails or a signal ends the child. A
// program that cannot be started shows up as 127.
int Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which outlive the call; execv takes non-const
    // pointers, hence the cast.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves the child without flushing the output
        // buffers it inherited, which would print the parent's pending lines twice.
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Bytes Text(size_t n, std::mt19937& rng)
{
    static const char* words[] = {"the", "homlings", "carry", "stone", "to", "a", "new", "tower", "and",
                                  "wood", "from", "forest", "while", "soldiers", "guard", "border", "\n"};
    Bytes b;
    while (b.size() < n) {
        const char* w = words[rng() % 17];
        b.insert(b.end(), w, w + std::strlen(w));
        b.push_back(' ');
    }
    // The loop can run past n by part of a word, so the result is cut to exactly n bytes.
    b.resize(n);
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: lzhl_roundtrip_check PATH-OF-LZHL");
        // With two arguments this point is reached only through --help, which counts as success.
        return argc == 2 ? 0 : 1;
    }
    const std::string tool = argv[1];
    // mkdtemp overwrites the X characters in place, so this has to be a writable array.
    char dirTemplate[] = "/tmp/lzhl_check.XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        std::fprintf(stderr, "lzhl_roundtrip_check: cannot create a temporary folder\n");
        return 1;
    }
    const std::string dir = dirTemplate;
    // The fixed seed gives the same data on every run. Text, noise and mixed draw from it in turn,
    // so a new case placed between them changes the later ones.
    std::mt19937 rng(20240601);

    struct Case {
        std::string name;
        Bytes data;
        std::string block;  // empty: one block
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, ""});
    cases.push_back({"one", {0x42}, ""});
    cases.push_back({"abc", {'a', 'b', 'c'}, ""});
    cases.push_back({"text", Text(300000, rng), ""});
    Bytes noise(1 << 20);
    for (auto& b : noise)
        b = static_cast<unsigned char>(rng());
    cases.push_back({"noise", noise, ""});
    Bytes runs(8u << 20);
    // The run length grows by one every 8192 bytes and starts over after 977 steps. At i = 8192
    // the divisor is 2, so bytes 8192 and 8193 are both 0 and the next two are 37.
    for (size_t i = 0; i < runs.size(); ++i)
        runs[i] = static_cast<unsigned char>((i / (1 + (i >> 13) % 977)) * 37);
    cases.push_back({"runs", runs, ""});
    Bytes mixed = Text(8u << 20, rng);
    for (size_t i = 0; i < mixed.size(); i += 1 + rng() % 5000)
        mixed[i] = static_cast<unsigned char>(rng());
    // Neither block value divides its data's length: 8388608 leaves 388584 over 1000003, and
    // 1048576 leaves 256 over 4095.
    cases.push_back({"mixed-blocks", mixed, "1000003"});
    cases.push_back({"noise-blocks", noise, "4095"});

    int failures = 0;
    for (const Case& c : cases) {
        const std::string in = dir + "/" + c.name, packed = in + ".lzhl", out = in + ".out";
        std::vector<std::string> pack = {tool, "pack", in, packed};
        if (!c.block.empty()) {
            pack.push_back("--block");
            pack.push_back(c.block);
        }
        Bytes back, stream;
        // Each step runs only if the one before it held. The packed file is read last, so a failed
        // case prints 0 as its packed size.
        bool ok = WriteFile(in, c.data) && Run(pack) == 0 && Run({tool, "unpack", packed, out}) == 0 &&
                  ReadFile(out, back) && back == c.data && ReadFile(packed, stream);
        // One small case pins the exact packed bytes, since a changed format could still
        // round-trip with itself.
        if (ok && c.name == "abc")
            ok = stream == Bytes{0x8E, 0x8F, 0x90, 0xFE, 0x80};
        std::printf("%-14s %9zu -> %9zu bytes  %s\n", c.name.c_str(), c.data.size(), stream.size(), ok ? "ok" : "FAILED");
        failures += ok ? 0 : 1;
        std::remove(in.c_str());
        std::remove(packed.c_str());
        std::remove(out.c_str());
    }
    // Damaged input is refused with a non-zero exit code.
    const std::string bad = dir + "/bad";
    WriteFile(bad, {0xFF, 0xFF, 0xFF});
    if (Run({tool, "unpack", bad, bad + ".out"}) == 0) {
        std::printf("damaged stream accepted\n");
        ++failures;
    }
    // A missing input and an unknown command must both fail, while --help must succeed.
    if (Run({tool, "pack", dir + "/missing", bad + ".x"}) == 0 || Run({tool, "frobnicate"}) == 0 ||
        Run({tool, "--help"}) != 0) {
        std::printf("argument handling wrong\n");
        ++failures;
    }
    std::remove(bad.c_str());
    std::remove((bad + ".out").c_str());
    // rmdir removes only an empty folder, so the files have to go first.
    rmdir(dir.c_str());
    return failures == 0 ? 0 : 1;
}
