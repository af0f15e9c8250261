// Seeds: sequences of small and large requests, resets and glyph writes.
#include <string>
#include <vector>

#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    seeds.Add("fill-alpha", std::vector<uint8_t>{0x8F, 0x0F, 0x03, 0x10, 0x05, 0x20, 0x43, 0x30, 0xC4, 0x12, 0x3F,
                                                 0xFF, 0x02, 0x11, 0x00, 0x00, 0x04, 0x18});
    std::vector<uint8_t> churn = {0x07, 0x03};
    for (int i = 0; i < 300; ++i) {
        // The top two bits cycle through the target's four operations; the low six, 0 to 29, make
        // widths of -8 to 79. The second byte, 16 to 55, makes heights of 0 to 39 and is never 0,
        // so no pair resets the cache.
        churn.push_back(static_cast<uint8_t>((i % 4) << 6 | (i * 7) % 30));
        churn.push_back(static_cast<uint8_t>(16 + (i * 13) % 40));
    }
    seeds.Add("churn-rgba", churn);
    // The smallest texture, 16 by 16, is asked twice for 181 by 239 and then for -5 by -15.
    seeds.Add("huge-requests", std::vector<uint8_t>{0x00, 0x00, 0x3F, 0xFF, 0xFF, 0xFF, 0x01, 0x01});
    return seeds.Finish();
}
