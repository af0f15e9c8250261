// fntgen OUT.fnt [--damage huge-count|falling-offsets|zero-cell|short-rle|offset-past-end|short-header]
// Writes "doris.fnt" (DejaVu Sans Bold at 16 pixels), or a damaged copy.
#include <cstdio>
#include <cstring>
#include <string>

#include "fntwriter/FntWriter.h"
#include "texwriter/PvrWriter.h"

int main(int argc, char** argv)
{
    // Either the output name alone or the name, --damage and a kind; the count is tested before
    // argv[2] is read. Misuse exits with 2, a font or file that fails with 1.
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--damage") == 0)) {
        std::fprintf(stderr, "usage: fntgen OUT.fnt [--damage KIND]\n");
        return 2;
    }
    fntwriter::SFntFont font;
    std::string error;
    // The size 16 and the font path are fixed here, so the run needs that font installed.
    if (!fntwriter::BuildDorisFont(fntwriter::kDorisSourceFont, 16, &font, &error)) {
        std::fprintf(stderr, "fntgen: %s\n", error.c_str());
        return 1;
    }
    // The intact bytes are the result unless a damage kind replaces them below.
    std::vector<uint8_t> bytes = fntwriter::BuildFnt(font);
    if (argc == 4) {
        using fntwriter::EFntDamage;
        const struct {
            const char* name;
            EFntDamage damage;
        } kinds[] = {{"huge-count", EFntDamage::HugeCount},     {"falling-offsets", EFntDamage::FallingOffsets},
                     {"zero-cell", EFntDamage::ZeroCell},       {"short-rle", EFntDamage::ShortRle},
                     {"offset-past-end", EFntDamage::OffsetPastEnd}, {"short-header", EFntDamage::ShortHeader}};
        bool known = false;
        // The table ties each option word to its damage. A match builds the file again from the
        // font instead of altering these bytes; no match ends the run before the output is
        // written.
        for (const auto& k : kinds)
            if (std::strcmp(argv[3], k.name) == 0) {
                bytes = fntwriter::BuildDamagedFnt(font, k.damage);
                known = true;
            }
        if (!known) {
            std::fprintf(stderr, "fntgen: unknown damage '%s'\n", argv[3]);
            return 2;
        }
    }
    if (!texwriter::WriteFileBytes(argv[1], bytes, &error)) {
        std::fprintf(stderr, "fntgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
