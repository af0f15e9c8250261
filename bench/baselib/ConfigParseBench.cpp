// Start-up cost of the configuration store: the fourteen configuration files
// of a generated data set (a few hundred lines each) read and parsed, and
// 10,000 variable lookups. Target: a full start-up parse under 5 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "baselib/ConfigManager.h"
#include "baselib/ConfigTypeString.h"

namespace {

const char* const kFiles[] = {"MainConfig.cfg", "SoundTracks.cfg", "SoundFX.cfg", "GameSettings.cfg",
                              "WarningTypes.cfg", "Animals.cfg", "AINames.cfg", "MiscData1.cfg",
                              "MiscData2.cfg", "Web.cfg", "Network.cfg", "Magic.cfg",
                              "Video.cfg", "Transport.cfg"};
constexpr int kDefineCount = 3771;
constexpr int kLookups = 10000;

// The defines hold bare pointers into the strings of defineNames, so those strings must neither
// change nor move while the set is in use. Moving the whole set is harmless, because a moved
// vector keeps its elements where they are.
struct SDataSet {
    std::string dir;
    std::vector<std::string> paths;
    std::vector<std::string> texts;
    std::vector<std::string> defineNames;
    std::vector<SConfigTypeString> defines;
    std::vector<std::pair<std::string, std::string>> keys;  // section, key of every scalar
    size_t lines = 0;
};

// One file: sections of about 30 variables, a mix of what the game's files
// hold: integers, floats, strings, define references, 4- and 8-value arrays
// (some over two lines), remarks and blank lines.
std::string MakeFile(int file, SDataSet& set, std::mt19937& rng)
{
    std::string out = "; generated configuration file\r\n\r\n";
    const int sections = 10;
    for (int s = 0; s < sections; ++s) {
        // The file number in the name keeps sections of different files apart: file 3 has
        // F3_SECTION_0 to F3_SECTION_9.
        const std::string section = "F" + std::to_string(file) + "_SECTION_" + std::to_string(s);
        out += "[" + section + "]\r\n{\r\n";
        set.lines += 3;
        for (int v = 0; v < 30; ++v) {
            // The running number v makes the key unique within its section; the random suffix
            // merely varies the text.
            const std::string key = "Value_" + std::to_string(v) + "_" + std::to_string(rng() % 1000);
            // Thirty variables over six kinds give five of each kind in a section.
            switch (v % 6) {
            case 0:
                out += "    " + key + " = " + std::to_string(rng() % 100000) + "\r\n";
                break;
            case 1:
                out += "    " + key + " = " + std::to_string(rng() % 1000) + "." + std::to_string(rng() % 100) +
                       " ; tuned\r\n";
                break;
            case 2:
                out += "    " + key + " = \"text " + std::to_string(rng()) + "\"\r\n";
                break;
            // Picks from the registered names, so defineNames must be filled before the first file
            // is made.
            case 3:
                out += "    " + key + " = <" + set.defineNames[rng() % kDefineCount] + ">\r\n";
                break;
            case 4:
                out += "    " + key + "[4] = 1,2,3,4,\r\n";
                break;
            // The comma that ends the first row is followed by a line break and four more values,
            // so the parser has to carry the array over to the next line.
            default:
                out += "    " + key + "[8] = 10,20,30,40,\r\n        50,60,70,80,\r\n";
                ++set.lines;
                break;
            }
            ++set.lines;
            // Kinds 0 to 3 hold one value and are kept for the lookups; the arrays are left out.
            // That makes 20 keys a section and 20 * 10 * 14 = 2800 in the set.
            if (v % 6 < 4)
                set.keys.emplace_back(section, key);
        }
        out += "}\r\n\r\n";
        set.lines += 2;
    }
    return out;
}

SDataSet& DataSet()
{
    static SDataSet set = [] {
        SDataSet s;
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/homlings_cfgbench_XXXXXX";
        if (!mkdtemp(tmpl))
            std::abort();
        s.dir = tmpl;
        // 7919 and 100003 share no factor, so the numbers are distinct for every i below 100003,
        // and they come out of order: i = 1 gives 7919, i = 13 gives 2944. The largest product,
        // 3770 * 7919, still fits an int.
        for (int i = 0; i < kDefineCount; ++i)
            s.defineNames.push_back("DEFINE_NAME_" + std::to_string(i * 7919 % 100003));
        // A separate loop, because defineNames may reallocate while it grows, and that could leave
        // earlier c_str pointers dangling. The value of each define is its index.
        for (int i = 0; i < kDefineCount; ++i)
            s.defines.push_back({i, s.defineNames[i].c_str()});
        // The fixed seed gives the same files on each run, so timings can be compared between
        // runs.
        std::mt19937 rng(290671);
        for (int f = 0; f < 14; ++f) {
            s.texts.push_back(MakeFile(f, s, rng));
            s.paths.push_back(s.dir + "/" + kFiles[f]);
            FILE* out = std::fopen(s.paths.back().c_str(), "wb");
            if (!out)
                std::abort();
            std::fwrite(s.texts.back().data(), 1, s.texts.back().size(), out);
            std::fclose(out);
        }
        std::atexit([] {
            for (const std::string& p : DataSet().paths)
                std::remove(p.c_str());
            rmdir(DataSet().dir.c_str());
        });
        return s;
    }();
    return set;
}

// Start-up as the shell runs it: define registration, then every file read
// from disk and parsed.
void BM_StartupParse(benchmark::State& state)
{
    SDataSet& set = DataSet();
    for (auto _ : state) {
        // The store is local to the iteration, so its construction and destruction are part of the
        // measured time.
        CConfigManager store;
        store.AddDefines(set.defines.data(), kDefineCount);
        for (const std::string& path : set.paths)
            store.AddConfigFile(path.c_str());
        benchmark::DoNotOptimize(store.GetSectionCount());
    }
    state.counters["lines"] = static_cast<double>(set.lines);
}
BENCHMARK(BM_StartupParse)->Unit(benchmark::kMillisecond);

// The parse alone, from texts in memory, into a store whose defines are set.
void BM_ParseOnly(benchmark::State& state)
{
    SDataSet& set = DataSet();
    for (auto _ : state) {
        state.PauseTiming();
        // Held on the heap so that it can be deleted while the clock is stopped. A local store
        // would be destroyed at the end of the loop body, after timing has resumed.
        auto* store = new CConfigManager();
        store->AddDefines(set.defines.data(), kDefineCount);
        state.ResumeTiming();
        for (const std::string& text : set.texts)
            store->ParseData(text.data(), static_cast<int>(text.size()));
        state.PauseTiming();
        delete store;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// The define registration of start-up alone (3771 names).
void BM_RegisterDefines(benchmark::State& state)
{
    SDataSet& set = DataSet();
    for (auto _ : state) {
        // A fresh store each time, so no iteration registers names that are already present.
        CConfigManager store;
        store.AddDefines(set.defines.data(), kDefineCount);
        benchmark::DoNotOptimize(store.GetDefineCount());
    }
}
BENCHMARK(BM_RegisterDefines)->Unit(benchmark::kMillisecond);

void BM_Lookup10000(benchmark::State& state)
{
    SDataSet& set = DataSet();
    CConfigManager store;
    store.AddDefines(set.defines.data(), kDefineCount);
    for (const std::string& path : set.paths)
        store.AddConfigFile(path.c_str());
    std::mt19937 rng(1);
    // Pointers into set.keys avoid copying strings; the keys no longer change, so they stay valid.
    // The order is drawn before the loop, which keeps the generator's cost out of the timing. With
    // 10,000 draws from 2800 keys, a key comes up about 3.6 times on average.
    std::vector<const std::pair<std::string, std::string>*> order;
    for (int i = 0; i < kLookups; ++i)
        order.push_back(&set.keys[rng() % set.keys.size()]);
    for (auto _ : state) {
        long long sum = 0;
        // The integer getter is asked for floats, strings and define references too, not just for
        // integers. An iteration of 500 microseconds would mean 50 nanoseconds a lookup, loop
        // included.
        for (const auto* k : order)
            sum += store.GetIntValueNoAdd(k->first.c_str(), k->second.c_str(), 0);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["sections"] = store.GetSectionCount();
}
BENCHMARK(BM_Lookup10000)->Unit(benchmark::kMicrosecond);

void BM_DefineLookup10000(benchmark::State& state)
{
    SDataSet& set = DataSet();
    CConfigManager store;
    // No configuration file is loaded here. The names drawn below are all registered, so this
    // measures successful lookups and says nothing about unknown names.
    store.AddDefines(set.defines.data(), kDefineCount);
    std::mt19937 rng(2);
    std::vector<const char*> order;
    for (int i = 0; i < kLookups; ++i)
        order.push_back(set.defineNames[rng() % kDefineCount].c_str());
    for (auto _ : state) {
        // Summing the results and handing the sum to DoNotOptimize keeps the lookups from being
        // dropped as unused.
        long long sum = 0;
        for (const char* name : order)
            sum += store.GetDefineValue(name);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DefineLookup10000)->Unit(benchmark::kMicrosecond);

} // namespace
