#pragma once
// The link pool: 262144 16-bit entries taken in pairs. A list of n links
// starts at an even entry: header (0xFD00 | n), owner tile id, the n linked
// tile ids, and a pad entry when n is odd. Free entries hold 0xFF00; entry
// 0 is the shared empty list (0xFC00, 0) and entries 0x3FFFE and 0x3FFFF
// the end marker (0xFE00, 0). The high byte of a pair's even entry tells
// its kind: below 0xFE in use, 0xFE the end, 0xFF free.
#include <cstdint>

class CLinks {
public:
    static constexpr int kEntries = 0x40000;
    static constexpr int kEnd = 0x3FFFE;
    static constexpr int kFirstUsable = 2;
    static constexpr int kMaxLinks = 127;  // the count is a signed byte
    static constexpr uint16_t kFreeEntry = 0xFF00;
    static constexpr uint16_t kHeader = 0xFD00;
    static constexpr uint16_t kEmptyHeader = 0xFC00;
    static constexpr uint16_t kEndHeader = 0xFE00;

    // Entries a list of n links takes.
    static constexpr int ListSize(int links) { return 2 + links + (links & 1); }
    static int Count(int list) { return m_cLinks[list] & 0xFF; }
    static int Owner(int list) { return m_cLinks[list + 1]; }
    static uint16_t* Links(int list) { return &m_cLinks[list + 2]; }
    static bool PairInUse(int entry) { return (m_cLinks[entry] >> 8) < 0xFE; }
    static bool PairFree(int entry) { return (m_cLinks[entry] >> 8) == 0xFF; }
    static bool IsHeader(int entry) { return (m_cLinks[entry] >> 8) == 0xFD; }

    static void InitLinks();
    // n entries from entries on marked free.
    static void MarkFree(uint16_t* entries, int n);
    // Writes the list at the top while building; 0 when it does not fit.
    static int PushLinksBack(int owner, int count, const int32_t* links);
    static void DeactivateLinksPushBackMode();
    // Room for n entries, or 0; PushLinksUndef also reserves it.
    static int SearchForUnusedLinkEntries(int n);
    static int PushLinksUndef(int links);
    static void LinkListMarkAsUnused(int list);
    // Appends in place; the entry after the last link must be free.
    static void LinkListPushLinkTileId(int list, int t);
    static int LinkListRemoveLinkTileId(int list, int t);
    static int LinkListReplaceLink(int list, int oldTile, int newTile);
    static bool LinkListContains(int list, int t);
    static void CalculateLinksInfo();
    static void CheckLinksInfo() {}

    static uint16_t m_cLinks[kEntries];
    static int32_t m_iMinFreeLinksId;
    static int32_t m_iMaxUsedLinksId;
    static int32_t m_iLinksPushBackMode;
};
