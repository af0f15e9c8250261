#pragma once
// The green and dark counterparts of the convertible object types: green
// trees and dark trees, bushes, stones, the stone deposit, the pond and the
// snowman. Several green types share a dark type, so the way back gives the
// first green type of the table; the Celtic cross is its own counterpart.
#include "logic/IDecoObjMgr.h"

class CDarkConvertTable final : public IDarkConvert {
public:
    struct SPair {
        int green;
        int dark;
    };
    static constexpr int kPairs = 46;

    // 0 when no pair has the type.
    int GetDarkObject(int type) override;
    int GetGreenObject(int type) override;

    // The pairs in table order, ended by {0, 0}.
    static const SPair m_aiConvTable[kPairs + 1];
};

extern CDarkConvertTable g_cDarkConvertTable;
