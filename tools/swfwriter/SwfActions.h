#pragma once
// A small AVM1 assembler for the action bytes of DoAction, DoInitAction,
// clip events and buttons.
#include <cstdint>
#include <string>
#include <vector>

#include "SwfMovieWriter.h"

class CSwfActions {
public:
    CSwfActions& Raw(int code, const SwfBytes& payload = {});
    CSwfActions& Stop() { return Raw(0x07); }
    CSwfActions& Play() { return Raw(0x06); }
    CSwfActions& NextFrame() { return Raw(0x04); }
    CSwfActions& PrevFrame() { return Raw(0x05); }
    CSwfActions& GotoFrame(int frame);
    CSwfActions& GotoLabel(const std::string& label);
    CSwfActions& GetUrl(const std::string& url, const std::string& target);
    CSwfActions& ConstantPool(const std::vector<std::string>& strings);
    CSwfActions& PushString(const std::string& text);
    CSwfActions& PushNumber(double value);
    CSwfActions& PushInt(int32_t value);
    CSwfActions& PushConstant(int index);
    CSwfActions& SetVariable() { return Raw(0x1D); }
    CSwfActions& GetVariable() { return Raw(0x1C); }
    CSwfActions& Trace() { return Raw(0x26); }
    CSwfActions& Pop() { return Raw(0x17); }
    // The end action 0x00.
    CSwfActions& End() { return Raw(0x00); }

    // The bytes; End is appended unless the last action is one already.
    SwfBytes Bytes() const;
    // The bytes exactly as assembled.
    const SwfBytes& RawBytes() const { return m_vBytes; }

private:
    SwfBytes m_vBytes;
    bool m_bEnded = false;
};
