// Seeds: DefineButton and DefineButton2 bodies of the button writer with
// condition actions and key codes, a sound body, event runs, and cuts.
#include <string>

#include "support/SeedWriter.h"
#include "swfwriter/Avm1Assembler.h"
#include "swfwriter/SwfButtonWriter.h"
#include "swfwriter/SwfFilters.h"

namespace {

// Builds the layout the target takes apart: selector (0 DefineButton, 1 DefineButton2, 2
// DefineButtonSound), event count, body, events. The target reads the count modulo 32, so a run
// must stay under 32 events.
SwfBytes seed_of(int selector, const SwfBytes& tag, const SwfBytes& events)
{
    // Past the long tag header and the id.
    SwfBytes seed = {static_cast<uint8_t>(selector), static_cast<uint8_t>(events.size())};
    // Skips 2 bytes of code, 4 of length and 2 of id; the target puts id 3 back in front.
    seed.insert(seed.end(), tag.begin() + 8, tag.end());
    seed.insert(seed.end(), events.begin(), events.end());
    return seed;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    SwfButton::Record shown;
    shown.states = SwfButton::Up | SwfButton::Over | SwfButton::HitTest;
    shown.characterId = 1;
    SwfButton::Record hidden_hit;
    hidden_hit.states = SwfButton::HitTest;
    hidden_hit.characterId = 1;
    hidden_hit.blendMode = 3;
    // The target's movie defines no character 99, so this record's lookup fails.
    SwfButton::Record missing;
    missing.characterId = 99;
    SwfButton::Record filtered;
    filtered.characterId = 1;
    filtered.blendMode = 2;
    filtered.filterList = SwfFilters::FilterList(
        {SwfFilters::DropShadow({1, 2, 3, 255}, 2, 2, 0.5f, 4, 1), SwfFilters::GradientGlow({{}, {}}, {0, 255}, 2),
         SwfFilters::Glow({9, 9, 9, 128}, 3, 3, 5)});
    const SwfBytes trace = CAvm1Assembler::Assemble("push_data \"hit\"\ntrace");
    // Each byte is an event id (modulo 10) and a key code; bit 0x80 also advances the movie. 0x88
    // is 136: id 6, then an advance.
    const SwfBytes events = {1, 2, 5, 4, 1, 7, 6, 3, 8 | 0x80, 0x88, 0x90, 0};
    const SwfBytes one = SwfButton::DefineButton(3, {shown, missing}, trace);
    // The key code sits in the top 7 bits of the condition: 'A' << 9 is 0x8200, and bit 0x0002
    // adds a mouse transition.
    const SwfBytes two = SwfButton::DefineButton2(
        3, {shown, hidden_hit, missing},
        {{0x0004, trace}, {0x0008, trace}, {16 << 9, trace}, {('A' << 9) | 0x0002, trace}, {0x0180, trace}}, true);
    const int sound_ids[4] = {0, 5, 0, 7};
    const SwfBytes sound = SwfButton::DefineButtonSound(3, sound_ids);
    seeds.Add("button1", seed_of(0, one, events));
    seeds.Add("button2", seed_of(1, two, events));
    seeds.Add("sound", seed_of(2, sound, {}));
    const SwfBytes filters_tag = SwfButton::DefineButton2(3, {filtered, shown}, {{0x0004, trace}});
    seeds.Add("button2-filters", seed_of(1, filters_tag, events));
    // With no events the cuts shorten the body itself; otherwise the target would take its last
    // bytes as events.
    const SwfBytes with_filters = seed_of(1, filters_tag, {});
    for (size_t cut = 20; cut < with_filters.size(); cut += 11)
        seeds.Add("button2-filters-cut" + std::to_string(cut),
                  SwfBytes(with_filters.begin(), with_filters.begin() + static_cast<long>(cut)));
    const SwfBytes full = seed_of(1, two, {});
    for (size_t cut = 3; cut < full.size(); cut += 9)
        seeds.Add("button2-cut" + std::to_string(cut), SwfBytes(full.begin(), full.begin() + static_cast<long>(cut)));
    // 255 selects DefineButton (255 % 3 is 0) and 31 events (255 % 32), which leaves 67 of the 98
    // remaining bytes as body.
    seeds.Add("ones", SwfBytes(100, 0xFF));
    return seeds.Finish();
}
