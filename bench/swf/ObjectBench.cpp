// Member lookup of script objects against a plain std::unordered_map with
// lower-cased keys, and as_value copies and conversions against plain
// double and std::string handling.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "swf/as_value.h"
#include "swf/swfrt_object.h"
#include "swf/swfrt_standard_tables.h"

namespace {

using swfrt::as_object;
using swfrt::as_value;
using swfrt::vx_stringi;

// Times member reads and writes on a script object and on a standard map, then copying and
// converting as_value against plain types. Both fixtures store the same twenty names with the
// values 0 to 19 and keep the query names with their letter case flipped, so neither side can
// match on the exact spelling. Each benchmark reports items as passes times elements, which makes
// the results of a pair comparable per element.
constexpr int kMembers = 20;

// Names as scripts write them, looked up in another letter case.
std::vector<std::string> member_names()
{
    // The array bound is kMembers, so a surplus name does not compile, while a missing one would
    // leave a null pointer that std::string cannot be built from. Change both together.
    static const char* const base[kMembers] = {
        "_alphaTarget", "speedX",    "speedY",   "itemCount", "labelText", "isOpen",     "onPressed",
        "selectedRow",  "scrollPos", "maxItems", "goodType",  "iconFrame", "tooltipId",  "parentMenu",
        "hitArea",      "fadeTime",  "slotIndex", "priceTag", "ownerId",   "buildQueue",
    };
    return std::vector<std::string>(base, base + kMembers);
}

// Swaps the case of each letter, so "speedX" becomes "SPEEDx"; an underscore passes through
// toupper unchanged. The casts to unsigned char matter because the cctype functions are undefined
// for negative char values.
std::string flip(const std::string& s)
{
    std::string out(s);
    for (char& c : out)
        c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                                                         : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Gives the map its case-insensitive keys: "speedX" and its flipped form "SPEEDx" both become
// "speedx".
std::string lower(const std::string& s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Ties the standard method tables to a scope, so they are cleared however the owning fixture ends.
struct tables {
    tables() { swfrt::standard_method_map_init(); }
    ~tables() { swfrt::clear_standard_method_map(); }
};

struct object_fixture {
    object_fixture() : object(new (swf::MEMHINT_DEFAULT) as_object(nullptr))
    {
        const std::vector<std::string> names = member_names();
        for (int i = 0; i < kMembers; ++i) {
            object->set_member(names[i].c_str(), as_value(i));
            keys.push_back(vx_stringi(flip(names[i]).c_str()));
            // Asking for the hash here keeps its first computation out of the timed loops.
            keys.back().get_hashi();  // as a value's text carries it
            texts.push_back(flip(names[i]));
        }
    }
    // Must stay the first member: members are built in order and destroyed in reverse, so the
    // tables exist before the object is created and are cleared only after it is released.
    tables t;
    swfrt::smart_ptr<as_object> object;
    std::vector<vx_stringi> keys;
    std::vector<std::string> texts;
};

struct map_fixture {
    map_fixture()
    {
        const std::vector<std::string> names = member_names();
        for (int i = 0; i < kMembers; ++i) {
            // Stored under the lowered name, so a query has to be lowered too before it can match.
            map[lower(names[i])] = as_value(i);
            texts.push_back(flip(names[i]));
        }
    }
    std::unordered_map<std::string, as_value> map;
    std::vector<std::string> texts;
};

void BM_ObjectGet(benchmark::State& state)
{
    object_fixture f;
    as_value out;
    double sum = 0;
    for (auto _ : state) {
        for (const vx_stringi& key : f.keys) {
            f.object->get_member(key, &out);
            // Adding up the results gives the lookups a visible use; a pass that finds all members
            // adds 0 + 1 + ... + 19 = 190.
            sum += out.to_number();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_ObjectGet);

// The name arrives as plain text, so the key hash is computed each time.
void BM_ObjectGetFreshKey(benchmark::State& state)
{
    object_fixture f;
    as_value out;
    double sum = 0;
    for (auto _ : state) {
        for (const std::string& text : f.texts) {
            // Building the temporary key from the text is part of the measured cost, unlike in
            // BM_ObjectGet, where the keys are ready.
            f.object->get_member(vx_stringi(text.c_str()), &out);
            sum += out.to_number();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_ObjectGetFreshKey);

void BM_MapGet(benchmark::State& state)
{
    map_fixture f;
    double sum = 0;
    for (auto _ : state) {
        for (const std::string& text : f.texts) {
            // lower returns a new string, so each lookup pays for a copy and a case pass before
            // the map hashes the key.
            auto it = f.map.find(lower(text));
            if (it != f.map.end())
                sum += it->second.to_number();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_MapGet);

void BM_ObjectSet(benchmark::State& state)
{
    object_fixture f;
    const as_value value(3.5);
    for (auto _ : state) {
        for (const vx_stringi& key : f.keys)
            f.object->set_member(key, value);
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_ObjectSet);

void BM_MapSet(benchmark::State& state)
{
    map_fixture f;
    const as_value value(3.5);
    for (auto _ : state) {
        // The fixture already inserted these lowered keys, so operator[] finds existing entries
        // and the loop times overwriting, not insertion.
        for (const std::string& text : f.texts)
            f.map[lower(text)] = value;
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_MapSet);

// Copies of a mix of numbers and short texts, as on the interpreter stack.
constexpr int kValues = 64;

void BM_ValueCopy(benchmark::State& state)
{
    std::vector<as_value> source;
    // Even positions hold texts and odd ones numbers: "label0", 1.5, "label2", 4.5 and so on, 32
    // of each.
    for (int i = 0; i < kValues; ++i)
        source.push_back(i % 2 ? as_value(i * 1.5) : as_value(("label" + std::to_string(i)).c_str()));
    std::vector<as_value> target(kValues);
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i)
            target[i] = source[i];
        // Makes the compiler assume that memory is read here, so it cannot drop the copies as
        // unused.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_ValueCopy);

void BM_PlainCopy(benchmark::State& state)
{
    std::vector<double> numbers(kValues / 2);
    std::vector<std::string> texts;
    for (int i = 0; i < kValues / 2; ++i) {
        numbers[i] = i * 1.5;
        texts.push_back("label" + std::to_string(i));
    }
    std::vector<double> number_target(kValues / 2);
    std::vector<std::string> text_target(kValues / 2);
    for (auto _ : state) {
        // Each turn copies one number and one text, so 32 turns make the same 64 items that
        // BM_ValueCopy counts.
        for (int i = 0; i < kValues / 2; ++i) {
            number_target[i] = numbers[i];
            text_target[i] = texts[i];
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PlainCopy);

// Number to text and text to number.
void BM_ValueConvert(benchmark::State& state)
{
    std::vector<as_value> numbers;
    std::vector<as_value> texts;
    for (int i = 0; i < kValues; ++i) {
        numbers.push_back(as_value(i * 0.37));
        // std::to_string writes six decimals, so the text for i = 1 is "0.370000" and parsing has
        // trailing zeros to read.
        texts.push_back(as_value(std::to_string(i * 0.37).c_str()));
    }
    double sum = 0;
    size_t length = 0;
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) {
            length += static_cast<size_t>(numbers[i].to_vx_string().length());
            sum += texts[i].to_number();
        }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_ValueConvert);

void BM_PlainConvert(benchmark::State& state)
{
    std::vector<double> numbers;
    std::vector<std::string> texts;
    for (int i = 0; i < kValues; ++i) {
        numbers.push_back(i * 0.37);
        texts.push_back(std::to_string(i * 0.37));
    }
    double sum = 0;
    size_t length = 0;
    // Kept outside the loops so that its storage is reused from one conversion to the next.
    std::string text;
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) {
            // Ample for "%.14g": sign, 14 digits, point and a three-digit exponent take at most 21
            // characters plus the terminator.
            char buffer[50];
            std::snprintf(buffer, sizeof(buffer), "%.14g", numbers[i]);
            text = buffer;
            length += text.size();
            sum += std::strtod(texts[i].c_str(), nullptr);
        }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_PlainConvert);

} // namespace
