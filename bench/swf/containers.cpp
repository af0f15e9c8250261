// Lookups in the runtime's case-insensitive table against a standard table
// that lower-cases its key on every lookup, and the cost of copying names.
#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "swf/container.h"

namespace {

// Compares case-insensitive name lookup in stringi_hash with an unordered_map whose keys are
// lowered by hand, and short string copies in vx_string with std::string. Both tables map these
// names to 0 to 19 and answer the same mixed-case queries, so a full pass adds 190 to the sum on
// either side.
const char* const k_names[] = {"_x", "_y", "_xscale", "_yscale", "_alpha", "_visible", "_width", "_height",
                               "_rotation", "_name", "onPress", "onRelease", "onEnterFrame", "gotoAndPlay",
                               "stop", "play", "enabled", "text", "hitzone", "btn_ok"};

// Raises every second character, starting with the first: "onPress" becomes "OnPrEsS". Names such
// as "_x" come out unchanged, because the underscore takes the raised position.
std::vector<std::string> mixed_case_queries()
{
    std::vector<std::string> out;
    for (const char* n : k_names) {
        std::string s(n);
        for (size_t i = 0; i < s.size(); i += 2)
            s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
        out.push_back(s);
    }
    return out;
}

void BM_StringiHashLookup(benchmark::State& state)
{
    swfrt::stringi_hash<int> table;
    int v = 0;
    for (const char* n : k_names)
        table.set(n, v++);
    // Keys made once, as the interpreter's constant pool makes them: the
    // cached hash is computed on the first lookup only.
    std::vector<swfrt::vx_stringi> keys;
    for (const std::string& q : mixed_case_queries())
        keys.emplace_back(q.c_str());
    int sum = 0;
    for (auto _ : state) {
        for (const swfrt::vx_stringi& k : keys) {
            // Reset for each key, so a miss cannot add the previous key's value again.
            int out = 0;
            table.get(k, &out);
            sum += out;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_StringiHashLookup);

void BM_UnorderedMapLowercaseLookup(benchmark::State& state)
{
    std::unordered_map<std::string, int> table;
    int v = 0;
    for (const char* n : k_names) {
        std::string s(n);
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        table[s] = v++;
    }
    const std::vector<std::string> queries = mixed_case_queries();
    int sum = 0;
    for (auto _ : state) {
        for (const std::string& q : queries) {
            // The query must stay as it is for the next pass, so a copy is lowered, and that copy
            // is part of the measured cost.
            std::string key = q;
            for (char& c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto it = table.find(key);
            if (it != table.end())
                sum += it->second;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(queries.size()));
}
BENCHMARK(BM_UnorderedMapLowercaseLookup);

void BM_VxStringCopyShort(benchmark::State& state)
{
    swfrt::vx_string name("onEnterFrame");
    for (auto _ : state) {
        swfrt::vx_string copy(name);
        // Handing the pointer to the benchmark library keeps the otherwise unused copy from being
        // removed.
        benchmark::DoNotOptimize(copy.c_str());
    }
}
BENCHMARK(BM_VxStringCopyShort);

void BM_StdStringCopyShort(benchmark::State& state)
{
    // At 12 characters the name fits the internal buffer of the common standard libraries, so this
    // copy normally needs no heap allocation.
    std::string name("onEnterFrame");
    for (auto _ : state) {
        std::string copy(name);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StdStringCopyShort);

} // namespace
