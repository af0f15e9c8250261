/*
 * Serialises button records and their actions into the three button tags. Both button definitions
 * share WriteRecord, whose last argument selects the longer DefineButton2 layout, and both end the
 * record list with a zero byte. DefineButton2 gathers its records separately because their size is
 * needed ahead of them.
 */
#include "SwfButtonWriter.h"

namespace SwfButton {

namespace {

void WriteRecord(CSwfBitWriter& w, const Record& r, bool two)
{
    // At least one state bit should be set: a flag byte of 0 is the mark that ends the list.
    uint8_t flags = r.states & 0x0F;
    if (two && r.blendMode >= 0)
        flags |= 0x20;
    if (two && !r.filterList.empty())
        flags |= 0x10;
    w.U8(flags);
    w.U16(r.characterId);
    w.U16(r.depth);
    w.Matrix(r.matrix);
    if (two) {
        w.CxformRgba(r.cxform);
        w.Bytes(r.filterList);
        if (r.blendMode >= 0)
            w.U8(r.blendMode);
    }
}

} // namespace

SwfBytes DefineButton(int id, const std::vector<Record>& records, const SwfBytes& actions)
{
    CSwfBitWriter w;
    w.U16(id);
    for (const Record& r : records)
        WriteRecord(w, r, false);
    w.U8(0);
    w.Bytes(actions);
    return SwfTag(7, w.Data(), true);
}

SwfBytes DefineButton2(int id, const std::vector<Record>& records, const std::vector<CondAction>& actions,
                       bool trackAsMenu)
{
    CSwfBitWriter recordBytes;
    for (const Record& r : records)
        WriteRecord(recordBytes, r, true);
    recordBytes.U8(0);
    CSwfBitWriter w;
    w.U16(id);
    w.U8(trackAsMenu ? 1 : 0);
    // The offset counts from its own field, hence the 2: 20 record bytes, end mark included, give
    // 22. It is 0 without actions.
    w.U16(actions.empty() ? 0 : static_cast<int>(2 + recordBytes.Size()));
    w.Bytes(recordBytes.Data());
    for (size_t i = 0; i < actions.size(); ++i) {
        const bool last = i + 1 == actions.size();
        // The size covers itself and the conditions, two bytes each: 10 bytes of code give 14.
        w.U16(last ? 0 : static_cast<int>(4 + actions[i].actions.size()));
        w.U16(actions[i].conditions);
        w.Bytes(actions[i].actions);
    }
    return SwfTag(34, w.Data(), true);
}

SwfBytes DefineButtonSound(int id, const int (&soundIds)[4])
{
    CSwfBitWriter w;
    w.U16(id);
    for (int sound : soundIds) {
        w.U16(sound);
        // The sound info byte follows only a non-zero id; an unused slot is just its two id bytes.
        if (sound != 0)
            w.U8(0);
    }
    return SwfTag(17, w.Data(), true);
}

} // namespace SwfButton
