#pragma once
// The layout checks of the information records: where a field lies,
// counted from the record's info kind, as the menus read it. The records
// have a virtual table, so offsetof is the compiler's extension here; the
// warning about that is off for the file that includes this one.
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>

#pragma clang diagnostic ignored "-Winvalid-offsetof"

#define RECORD_AT(T, field) (static_cast<int>(offsetof(T, field)) - static_cast<int>(offsetof(T, m_iInfoKind)))

struct SRecordField {
    const char* m_pName;
    int m_iAt;
    int m_iExpected;
};

inline void ExpectRecordLayout(std::initializer_list<SRecordField> fields)
{
    for (const SRecordField& f : fields)
        EXPECT_EQ(f.m_iAt, f.m_iExpected) << f.m_pName;
}
