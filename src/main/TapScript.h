#pragma once
// The check mode's tap script: what a player's finger does, step by step,
// one pass of the main loop at a time. Steps are separated by ';':
//   wait <menu> [passes]  until the named menu is on top (default at most
//                         3000 passes, then the script fails)
//   tap <x>,<y>           press at window pixel (x, y), release a pass later
//   drag <x0>,<y0>,<x1>,<y1>  press at the first point, move to the second
//                         over four passes, release there
//   frames <n>            let n passes go by
//   shot <file>           write the window's picture to the file
//   <pass>,<x>,<y>        a tap once the pass has come (the older form)
// The script knows nothing of SDL or menus: the caller hands it the name of
// the menu on top after each pass and carries out the actions it returns.
#include <string>
#include <vector>

class CTapScript {
public:
    struct SAction {
        enum EKind { kPress, kMove, kRelease, kShot };
        EKind kind = kPress;
        int x = 0;
        int y = 0;
        std::string file;  // kShot
    };

    static constexpr int kDefaultWaitPasses = 3000;
    static constexpr int kDragPasses = 4;

    // False with the reason for a text that is no script; nothing is kept then.
    bool Parse(const std::string& text, std::string& error);

    // After the pass (1 is the first), with the name of the menu on top
    // (empty: none): the actions for this pass.
    std::vector<SAction> AfterPass(int pass, const std::string& topMenu);

    bool Empty() const { return m_vSteps.empty(); }
    // Every step done.
    bool Finished() const { return m_uNext >= m_vSteps.size() && !m_bFailed; }
    bool Failed() const { return m_bFailed; }
    const std::string& Error() const { return m_sError; }

private:
    struct SStep {
        enum EKind { kWait, kTap, kDrag, kFrames, kShot, kAtPass };
        EKind kind = kWait;
        std::string text;  // menu name or file
        int a = 0, b = 0, c = 0, d = 0;
    };

    static bool ParseStep(const std::string& text, SStep& step);
    void Advance();

    std::vector<SStep> m_vSteps;
    size_t m_uNext = 0;
    int m_iPhase = 0;  // passes the current step has acted or waited
    bool m_bFailed = false;
    std::string m_sError;
};
