// Seeds for input_machine: GUI input in every state, commands with and
// without payloads (odd, too long, well formed), and selections emptied
// between.
#include <cstdint>
#include <vector>

#include "support/SeedWriter.h"

namespace {

void Record(std::vector<uint8_t>& b, int op, int choice, uint32_t p = 0, uint32_t q = 0)
{
    b.push_back(static_cast<uint8_t>(op));
    b.push_back(static_cast<uint8_t>(choice));
    for (uint32_t v : {p, q})
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    std::vector<uint8_t> b;
    // Every id once in each of the paths into the seven states.
    for (int state : {89, 4, 38, 10, 78, 15}) {  // 490, 405 after 490, 439, 411, 479, 416
        for (int id = 0; id < 91; ++id) {
            Record(b, 0, 89);
            Record(b, 0, state);
            Record(b, 0, id, 1, 5 | 5 << 16);
            Record(b, 2, 0);
        }
    }
    w.Add("states", b);

    b.clear();
    Record(b, 4, 100, 7);
    for (int id = 0; id < 52; ++id) {
        Record(b, 1, id, 7, 0xFFFFFFFFu);
        b.push_back(static_cast<uint8_t>(id % 3 == 0 ? 0 : id % 3 == 1 ? 3 : 200));
        for (int k = 0; k < (id % 3 == 0 ? 0 : id % 3 == 1 ? 3 : 200); ++k)
            b.push_back(static_cast<uint8_t>(k));
        Record(b, 2, 0);
    }
    w.Add("commands", b);

    b.clear();
    Record(b, 4, 119, 20);
    Record(b, 0, 85, 0, 3 | 3 << 16);  // a command tap with a selection
    Record(b, 3, 0);
    Record(b, 0, 6, 1);                // demolition with the selection gone
    Record(b, 0, 2, 0, 3 | 3 << 16);
    Record(b, 2, 0);
    w.Add("emptied", b);
    return w.Finish();
}
