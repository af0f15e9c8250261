// Seeds: ABC blocks of the ABC writer: a root class whose constructor
// traces, every interpreted opcode, an unknown one, a body for a missing
// method, calls that branch at every level, oversized counts, and cuts.
#include <string>

#include "support/SeedWriter.h"
#include "swfwriter/SwfAbcWriter.h"

namespace {

// A constructor that calls its own method trait (named trace) twice: the
// calls branch at every level.
SwfBytes branching_code()
{
    SwfBytes code;
    for (int i = 0; i < 2; ++i)
        code.insert(code.end(), {0xD0, 0x4F, 0x02, 0x00});
    code.push_back(0x47);
    return code;
}

SwfBytes block_with(const SwfBytes& code, bool stray_body)
{
    CAbcWriter abc;
    const int main = abc.QName("Main");
    const int trace = abc.QName("trace");  // multiname 2
    abc.String("hello");
    abc.Int(-5);
    abc.Double(2.5);
    const int ctor = abc.Method(2, 0x88);
    abc.Metadata(abc.String("M"));
    CAbcWriter::Trait slot;
    slot.name = abc.QName("count");
    slot.valueIndex = 1;
    slot.valueKind = 3;
    CAbcWriter::Trait method;
    method.name = trace;
    method.kind = 1;
    method.metadata = {0};
    abc.Class(main, 0, ctor, ctor, {slot, method});
    abc.Script(ctor);
    abc.Body(ctor, 3, code);
    if (stray_body)
        abc.Body(40, 1, {0x47});
    return abc.Block();
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    const SwfBytes all = {0xD0, 0x30, 0x5D, 0x02, 0x2C, 0x03, 0x4F, 0x02, 0x01, 0x24, 0xFF, 0x2D, 0x01, 0x2F,
                          0x01, 0x5E, 0x02, 0x60, 0x02, 0xD1, 0x66, 0x01, 0xD2, 0xD3, 0x68, 0x01, 0xD0,
                          0x49, 0x00, 0x47};
    const SwfBytes block = block_with(all, false);
    seeds.Add("all", block);
    seeds.Add("unknown", block_with({0x40, 0x47}, false));
    seeds.Add("stray", block_with({0x47}, true));
    seeds.Add("branching", block_with(branching_code(), false));
    for (size_t cut = 4; cut < block.size(); cut += 5)
        seeds.Add("all-cut" + std::to_string(cut), SwfBytes(block.begin(), block.begin() + static_cast<long>(cut)));
    seeds.Add("huge", SwfBytes{16, 0, 46, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    seeds.Add("empty", SwfBytes{});
    return seeds.Finish();
}
