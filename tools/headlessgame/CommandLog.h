#pragma once
// The logic commands a running game executes, in order, each with its
// tick: installed in front of the game's command executor while the object
// lives. A build order (5025) also records whether the placement check
// accepted its place at that tick, just before it is carried out.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "logic/NetInputProcessor.h"

struct SLoggedCommand {
    uint32_t tick;
    uint32_t type;
    int player;
    uint32_t p;
    uint32_t q;
    bool placeAccepted;  // build orders only
};

class CCommandLog final : public INetInputProcessor {
public:
    CCommandLog();
    ~CCommandLog();
    CCommandLog(const CCommandLog&) = delete;
    CCommandLog& operator=(const CCommandLog&) = delete;

    void Process(CEvn_Logic& command) override;

    const std::vector<SLoggedCommand>& Commands() const { return m_vCommands; }
    // One line a command: "T type P p q" (build orders end in " ok" or " refused").
    void Write(FILE* to) const;

private:
    INetInputProcessor* m_pNext;
    std::vector<SLoggedCommand> m_vCommands;
};
