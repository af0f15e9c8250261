/*
 * Plays a script of touches, waits and shots. Parse turns the text into m_vSteps; AfterPass then
 * takes the pass number and the top menu's name and returns the actions to carry out. m_uNext is
 * the current step and m_iPhase its progress, which Advance resets for the next step. A wait that
 * runs out sets m_bFailed, after which no more actions come.
 */
#include "main/TapScript.h"

#include <cstdio>

namespace {

std::string Trimmed(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Window pixels stay within what an SDL mouse event carries.
bool InWindow(int v) { return v >= 0 && v < 65536; }

} // namespace

bool CTapScript::ParseStep(const std::string& text, SStep& step)
{
    const size_t space = text.find_first_of(" \t");
    const std::string word = text.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : Trimmed(text.substr(space));
    // The %n in the formats stores how many characters were read, so that trailing text is
    // refused: "10,20x" gives both numbers but only 5 of 6 characters.
    int consumed = 0;
    if (word == "wait") {
        // A menu name cannot contain blanks, since the first one starts the optional limit: "wait
        // Main 30" waits for "Main" with limit 30.
        const size_t gap = rest.find_first_of(" \t");
        step.kind = SStep::kWait;
        step.text = rest.substr(0, gap);
        step.a = kDefaultWaitPasses;
        if (gap != std::string::npos) {
            const std::string limit = Trimmed(rest.substr(gap));
            if (std::sscanf(limit.c_str(), "%d%n", &step.a, &consumed) != 1 || consumed != static_cast<int>(limit.size()) ||
                step.a <= 0)
                return false;
        }
        return !step.text.empty();
    }
    if (word == "tap") {
        step.kind = SStep::kTap;
        return std::sscanf(rest.c_str(), "%d,%d%n", &step.a, &step.b, &consumed) == 2 &&
               consumed == static_cast<int>(rest.size()) && InWindow(step.a) && InWindow(step.b);
    }
    if (word == "drag") {
        step.kind = SStep::kDrag;
        return std::sscanf(rest.c_str(), "%d,%d,%d,%d%n", &step.a, &step.b, &step.c, &step.d, &consumed) == 4 &&
               consumed == static_cast<int>(rest.size()) && InWindow(step.a) && InWindow(step.b) && InWindow(step.c) &&
               InWindow(step.d);
    }
    if (word == "frames") {
        step.kind = SStep::kFrames;
        return std::sscanf(rest.c_str(), "%d%n", &step.a, &consumed) == 1 && consumed == static_cast<int>(rest.size()) &&
               step.a >= 0;
    }
    if (word == "shot") {
        step.kind = SStep::kShot;
        step.text = rest;
        return !rest.empty();
    }
    // Without a keyword the step is pass,x,y. The pass goes into c so that a and b hold the
    // position as in a tap, which AfterPass relies on when it falls through.
    step.kind = SStep::kAtPass;
    return std::sscanf(text.c_str(), "%d,%d,%d%n", &step.c, &step.a, &step.b, &consumed) == 3 &&
           consumed == static_cast<int>(text.size()) && step.c > 0 && InWindow(step.a) && InWindow(step.b);
}

bool CTapScript::Parse(const std::string& text, std::string& error)
{
    // Collected apart from m_vSteps, so that an unreadable step leaves the earlier script and its
    // progress as they were.
    std::vector<SStep> steps;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = Trimmed(text.substr(start, end - start));
        // After the last piece this is one past the text's size, which ends the loop. A closing
        // semicolon only adds an empty piece, which is skipped.
        start = end + 1;
        if (piece.empty())
            continue;
        SStep step;
        if (!ParseStep(piece, step)) {
            error = "tap script: cannot read step '" + piece + "'";
            return false;
        }
        steps.push_back(step);
    }
    m_vSteps = std::move(steps);
    m_uNext = 0;
    m_iPhase = 0;
    m_bFailed = false;
    m_sError.clear();
    return true;
}

void CTapScript::Advance()
{
    ++m_uNext;
    m_iPhase = 0;
}

std::vector<CTapScript::SAction> CTapScript::AfterPass(int pass, const std::string& topMenu)
{
    std::vector<SAction> actions;
    // Steps that need no pass of their own follow one another at once; a
    // step that touches or waits ends the pass, so that every press, move
    // and release reaches the program in a pass of its own.
    while (!m_bFailed && m_uNext < m_vSteps.size()) {
        const SStep& step = m_vSteps[m_uNext];
        switch (step.kind) {
        case SStep::kWait:
            if (topMenu == step.text) {
                Advance();
                continue;
            }
            // Compared before it is raised: with limit 2, two calls return without the menu and
            // the third fails.
            if (m_iPhase++ >= step.a) {
                m_bFailed = true;
                m_sError = "tap script: '" + step.text + "' not on top after " + std::to_string(step.a) +
                           " passes (on top: '" + topMenu + "')";
            }
            return actions;
        case SStep::kAtPass:
            // The pass number holds back only the press; in phase 1 the release is due. A pass
            // already gone by presses at once.
            if (m_iPhase == 0 && pass < step.c)
                return actions;
            [[fallthrough]];
        case SStep::kTap:
            if (m_iPhase++ == 0) {
                actions.push_back({SAction::kPress, step.a, step.b, {}});
            } else {
                actions.push_back({SAction::kRelease, step.a, step.b, {}});
                Advance();
            }
            return actions;
        case SStep::kDrag: {
            const int phase = m_iPhase++;
            if (phase == 0) {
                actions.push_back({SAction::kPress, step.a, step.b, {}});
            } else if (phase <= kDragPasses) {
                // Multiplying before dividing keeps small steps from being lost to integer
                // division. In the last phase the move lands exactly on c,d, where the release
                // follows.
                actions.push_back({SAction::kMove, step.a + (step.c - step.a) * phase / kDragPasses,
                                   step.b + (step.d - step.b) * phase / kDragPasses, {}});
            } else {
                actions.push_back({SAction::kRelease, step.c, step.d, {}});
                Advance();
            }
            return actions;
        }
        case SStep::kFrames:
            // With 3 frames, three calls return nothing and the fourth goes straight on to the
            // next step; 0 frames use no pass.
            if (m_iPhase >= step.a) {
                Advance();
                continue;
            }
            ++m_iPhase;
            return actions;
        case SStep::kShot:
            // A shot does not end the pass: followed by a tap, it is returned together with the
            // press and stands before it.
            actions.push_back({SAction::kShot, 0, 0, step.text});
            Advance();
            continue;
        }
    }
    return actions;
}
