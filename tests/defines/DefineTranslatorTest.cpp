// The define translator of the data-file readers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DefineGolden.h"
#include "baselib/DestructionManager.h"
#include "defines/DefineArrays.h"
#include "defines/DefineTranslator.h"

namespace {

// Dereferences the shared holder, so it may be used only while the translator exists; after the
// destruction manager has released it the holder is null.
const CDefineTranslator& Translator()
{
    return *CDefineTranslator::GetInstance();
}

TEST(DefineTranslator, EveryNameWithItsValue)
{
    ASSERT_TRUE(CDefineTranslator::GetInstance());
    EXPECT_EQ(Translator().GetCount(), 167);
    EXPECT_EQ(Translator().Status(), 0);
    for (const SGoldenEntry& e : LoadGoldenTranslator())
        EXPECT_EQ(Translator().GetValueOfDefine(game_string(e.name.c_str())), e.value) << e.name;
}

TEST(DefineTranslator, SpotValuesAndUnknownNames)
{
    // The match is exact: another case or a space at either end makes a name unknown. Unknown
    // names give 0 here, where the configuration store gives -1, so a caller cannot take 0 as
    // proof that a name exists.
    struct {
        const char* name;
        int value;
    } cases[] = {
        {"RACE_DARK", 3},
        {"race_dark", 0},
        {" RACE_DARK", 0},
        {"RACE_DARK ", 0},
        {"", 0},
        {"RACE_ROMAN", 0},
        {"PERMANENT", 0},
        {"EVENT", 2},
        {"CEntityTask::GO_TO_POS_ROUGHLY", 33},
        {"CEntityTask::GO_TO_DESTINATION", 8},
        {"CEntityTask::GO_TO_TARGET_ROUGHLY", 37},
        {"CEntityTask::CHANGE_JOB_COME_TO_WORK", 39},
        {"GO_TO_POS_ROUGHLY", 0},
        {"CDecoObjMgr::HIVE", 6},
        {"CDecoObjMgr::MUSHROOM", 4},
        {"HOUSE_KIND_MILITARY", 10},
        {"HOUSE_KIND_MUSHROOMFARM", 20},
        {"TRIGGER_COALMINE_PUSHOUT", 1},
        {"TRIGGER_LOOKOUT", 16},
        {"TRIGGER_START_SLOT0", 17},
        {"TRIGGER_STOP_SLOT9", 36},
        {"TRIGGER_CLEAR_SLOT9", 46},
        {"CARRIER_ROLE", 1},
        {"SQUAD_LEADER_ROLE", 23},
        {"SEARCH_GREEN_LAND", 24},
        {"BUILDING_SAWMILL", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translator().GetValueOfDefine(game_string(c.name)), c.value) << c.name;
    // The cast makes the argument a C string pointer; a null one gives 0 like an unknown name.
    EXPECT_EQ(Translator().GetValueOfDefine(static_cast<const char*>(nullptr)), 0);
}

TEST(DefineTranslator, NoTaskKindIs36)
{
    for (const SGoldenEntry& e : LoadGoldenTranslator()) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (e.name.rfind("CEntityTask::", 0) == 0) {
            EXPECT_NE(e.value, 36) << e.name;
        }
    }
}

TEST(DefineTranslator, RegistryNamesAreNotHere)
{
    for (const SGoldenArray& g : LoadGoldenArrays()) {
        for (const SGoldenEntry& e : g.entries) {
            // Here 0 means not found. The data-file readers' names and the registry's are separate
            // sets, and a name from one cannot be resolved through the other.
            ASSERT_EQ(Translator().GetValueOfDefine(game_string(e.name.c_str())), 0) << e.name;
        }
    }
}

// Records around the translator's: one ranked above it, one below.
struct SProbe : CDestructor {
    // The test keeps no pointer to a probe, so Destroy is reached through the destruction manager.
    // The flag must outlive that call.
    SProbe(int priority, bool* sawTranslator) : CDestructor(priority), m_pbSaw(sawTranslator) {}
    // Notes whether the translator still exists at the moment this record is destroyed, which
    // shows its place in the order.
    void Destroy() override { *m_pbSaw = CDefineTranslator::GetInstance() != nullptr; }
    bool* m_pbSaw;
};

TEST(DefineTranslator, ReleasedByTheDestructionManagerWithPriority1)
{
    // A fresh process: the translator of this one stays for the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process reports through its exit code, since its variables never reach the parent.
    // The first GetInstance adds one record and the second adds none. Higher priorities go first:
    // the probe with 2 still sees the translator, then the translator goes, then the probe with 0
    // finds it gone. The flags start at the opposite values, so a probe that is never called fails
    // the test too.
    EXPECT_EXIT(
        {
            bool ok = true;
            const std::size_t before = CDestructionManager::GetInstance()->GetCount();
            ok = ok && CDefineTranslator::GetInstance() != nullptr;
            ok = ok && CDestructionManager::GetInstance()->GetCount() == before + 1;
            CDefineTranslator::GetInstance();
            ok = ok && CDestructionManager::GetInstance()->GetCount() == before + 1;
            bool above = false;
            bool below = true;
            new SProbe(0, &below);
            new SProbe(2, &above);
            CDestructionManager::GetInstance()->DestroyObjects();
            ok = ok && above && !below;
            // Not rebuilt once released.
            ok = ok && CDefineTranslator::GetInstance() == nullptr;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DefineTranslator, OneHolderForTheProcess)
{
    // Equal addresses show that GetInstance hands out a reference to one holder and not a copy,
    // which is why a release is seen by all callers.
    EXPECT_EQ(&CDefineTranslator::GetInstance(), &CDefineTranslator::GetInstance());
    EXPECT_EQ(CDefineTranslator::GetInstance().get(), &Translator());
}

} // namespace
