// Seeds: tag sequences in the short and the long header form whose bodies
// use every read of the target (opcodes 0 to 21 with their operands),
// nested tags, RECT/MATRIX/CXFORM records, huge and truncated lengths, each
// for the plain and the read-ahead stream.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedWriter.h"

namespace {

using bytes = std::vector<uint8_t>;

bytes tag(int code, const bytes& body, bool long_form = false)
{
    bytes out;
    const uint32_t length = static_cast<uint32_t>(body.size());
    if (!long_form && length < 0x3F) {
        const int header = code << 6 | static_cast<int>(length);
        out = {static_cast<uint8_t>(header), static_cast<uint8_t>(header >> 8)};
    } else {
        const int header = code << 6 | 0x3F;
        out = {static_cast<uint8_t>(header), static_cast<uint8_t>(header >> 8), static_cast<uint8_t>(length),
               static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bytes cat(std::initializer_list<bytes> parts)
{
    bytes out;
    for (const bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One body with every opcode once, each followed by operand bytes.
bytes every_read()
{
    bytes body;
    for (int op = 0; op < 22; ++op) {
        if (op == 18)
            continue;  // nesting has seeds of its own
        body.push_back(static_cast<uint8_t>(op));
        const bytes operands = {static_cast<uint8_t>(9 + op), 0x58, 0xF8, 0x80, 0x01, 0x00, 0x40, 'A', 'B', 0x00};
        body.insert(body.end(), operands.begin(), operands.end());
    }
    return body;
}

void add_both(SeedWriter& w, const std::string& name, const bytes& stream)
{
    w.Add(name, cat({{0}, stream}));
    w.Add(name + "-buffered", cat({{1}, stream}));
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    const bytes body = every_read();
    add_both(w, "empty", {});
    add_both(w, "show-frame", tag(1, {}));
    add_both(w, "every-read", cat({tag(2, body), tag(1, {}), tag(0, {})}));
    add_both(w, "every-read-long", cat({tag(2, body, true), tag(12, {0x00}, true)}));
    // RECT (5-bit size 11), MATRIX (scale, rotate, translate), CXFORMs, colours.
    add_both(w, "records", tag(32, {13, 0x58, 0x00, 0x00, 0x00, 0x00, 0x00, 14, 0xCC, 0x40, 0x00, 0x02, 0x80, 0x00,
                                    0x10, 0x00, 0x08, 0x00, 0x50, 0x00, 15, 0xE1, 0x00, 0x01, 0xE1, 0x00, 0x01, 0x00, 16,
                                    0x11, 0x22, 0x33, 0x44}));
    // A sprite-like tag holding tags through the nesting opcode.
    const bytes inner = cat({{18}, tag(2, {5, 1, 2, 3, 4, 20}), {18}, tag(1, {}), {18}, tag(9, {0, 7, 0x55})});
    add_both(w, "nested", cat({tag(39, inner), tag(1, {})}));
    add_both(w, "nested-deep", tag(39, cat({{18}, tag(39, cat({{18}, tag(39, cat({{18}, tag(39, {0, 33, 1, 2, 3, 4})}))}))})));
    // A child that claims far more than its parent holds.
    add_both(w, "child-overruns-parent", tag(39, {18, 0xBF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 5, 6, 7}));
    add_both(w, "huge-length", cat({{0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, body}));
    add_both(w, "truncated", cat({tag(2, body), {0x3F, 0x03, 0x10}}));
    add_both(w, "strings", tag(12, {10, 'a', 'b', 'c', 0, 11, 3, 'A', 0, 'B', 12, 2, 'x', 'y', 'z', 10, 'n', 'o'}));
    add_both(w, "skips", tag(4, {19, 3, 1, 2, 3, 20, 19, 200, 21, 5, 0xAB}));
    return w.Finish();
}
