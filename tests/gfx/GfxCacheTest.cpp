// The sprite cache on the driver: pages loaded past the budget evict the
// stale unpinned sprites oldest first up to the first recent one; the
// unload calls; the driver's list and texture total after a full unload;
// hits at the list's oldest end and on the top id, and sprites cached again
// in the places evicted ones left.
#include <gtest/gtest.h>

#include "GfxTestSupport.h"
#include "Utils/GameAlloc.h"
#include "gfx/GfxManager.h"
#include "gfx/Sprite.h"
#include "gfx/SpriteIds.h"
#include "platform/DataFolder.h"
#include "spritewriter/SpriteSetWriter.h"

namespace {

constexpr int kA = 100, kB = 101, kC = 102, kD = 103;

class Cache : public GfxTest {
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        if (IsSkipped())
            return;
        platform::SetDataFolderFromExecutable(m_cDir.File("homlings").c_str());
        ASSERT_TRUE(spritewriter::WriteMinimalSpriteSet(m_cDir.Path()));
        // 2048 budget units for a 2048 x 2048 page, 512 for 1024 x 1024.
        auto paged = [](int seed, int side) {
            spritewriter::SSpriteLayout s;
            s.steps = {1};
            s.pageWidth = s.pageHeight = side;
            s.pageType = 22;  // one byte a texel keeps the test small
            return spritewriter::BuildSprite(seed, s);
        };
        std::map<int, std::vector<uint8_t>> entries;
        for (const spritewriter::SGameSprite& s : spritewriter::GameSprites())
            if (s.id == 647 || s.id == 648)
                entries[s.id] = spritewriter::BuildSprite(s.id, s.layout);
        entries[0] = paged(0, 2048);
        entries[kA] = paged(1, 2048);
        entries[kB] = paged(2, 2048);
        entries[kC] = paged(3, 2048);
        entries[kD] = paged(4, 1024);
        m_cDir.Write("sprites.bar", spritewriter::BuildSpritesBar(entries));
        m_iTexturesBefore = m_pDriver->GetTextureCount();
        m_iMemoryBefore = GetTextureMemoryUsage();
        m_pManager = new CGfxManager();
        testing::internal::CaptureStdout();
        m_pManager->OpenGFXFiles();
    }
    void TearDown() override
    {
        if (m_pManager)
            testing::internal::GetCapturedStdout();
        delete m_pManager;
        platform::ClearDataFolder();
    }
    void At(uint32_t frame)
    {
        while (m_pManager->FrameCounter() < frame)
            m_pManager->NextFrame();
    }
    std::vector<int> Cached() const
    {
        std::vector<int> ids;
        m_pManager->ForEachCached([&](int id, uint32_t) { ids.push_back(id); });
        return ids;
    }
    CGfxManager* m_pManager = nullptr;
    int m_iTexturesBefore = 0;
    int m_iMemoryBefore = 0;
};

TEST_F(Cache, PastTheBudgetTheStaleSpritesGoUpToTheFirstRecentOne)
{
    EXPECT_EQ(m_pManager->TextureMemoryUsed(), 2u + 2u + 2048u);
    At(7);
    m_pManager->LoadSprite(kA, 1);
    At(8);
    m_pManager->LoadSprite(0, 1);
    m_pManager->LoadSprite(kB, 1);
    At(9);
    m_pManager->LoadSprite(kC, 1);
    EXPECT_EQ(m_pManager->TextureMemoryUsed(), 4u + 4 * 2048u) << "8196: not past the budget yet";
    EXPECT_EQ(Cached(), (std::vector<int>{647, 648, kA, 0, kB, kC}));
    At(10);
    m_pManager->LoadSprite(kD, 1);
    EXPECT_EQ(Cached(), (std::vector<int>{647, 648, 0, kC, kD})) << "A and B go; C was used in the previous frame";
    EXPECT_EQ(m_pManager->TextureMemoryUsed(), 4u + 2 * 2048u + 512u) << "below the budget is no reason to stop";
    EXPECT_EQ(m_pManager->CachedSprite(kA), nullptr);

    // A hit stamps and moves the sprite without loading anything again.
    Sprite* c = m_pManager->CachedSprite(kC);
    EXPECT_EQ(m_pManager->LoadSprite(kC, 1), c);
    EXPECT_EQ(Cached().back(), kC);
    m_pManager->LoadSprite(kD, 1);
    EXPECT_EQ(Cached().back(), kC) << "D was used in this frame already: only a first use moves";

    At(12);
    m_pManager->UnloadUnusedSprites(0);
    EXPECT_EQ(Cached().size(), 5u) << "a count below 1 does nothing";
    m_pManager->LoadSprite(kD, 0);  // used in the previous frame
    At(13);
    m_pManager->UnloadUnusedSprites(1);
    EXPECT_EQ(Cached(), (std::vector<int>{647, 648, 0, kD})) << "every stale unpinned sprite, however many pinned lie between";
    m_pManager->UnloadAllSprites();
    EXPECT_TRUE(Cached().empty()) << "the pinned ones too";
    EXPECT_EQ(m_pManager->TextureMemoryUsed(), 0u);
    EXPECT_EQ(m_pDriver->GetTextureCount(), m_iTexturesBefore);
    EXPECT_EQ(GetTextureMemoryUsage(), m_iMemoryBefore);
}

TEST_F(Cache, HitsAtTheOldEndAndOnTheTopIdKeepTheUseOrder)
{
    constexpr int kTop = SpriteIds::kCount - 1;
    m_pManager->UnloadAllSprites();
    At(20);
    m_pManager->LoadSprite(kA, 0);
    m_pManager->LoadSprite(kTop, 0);
    m_pManager->LoadSprite(kC, 1);
    At(21);
    m_pManager->LoadSprite(kA, 0);
    EXPECT_EQ(Cached(), (std::vector<int>{kTop, kC, kA})) << "the oldest moves; the next one is the oldest now";
    m_pManager->LoadSprite(kTop, 0);
    EXPECT_EQ(Cached(), (std::vector<int>{kC, kA, kTop}));
    At(23);
    m_pManager->LoadSprite(kA, 0);
    m_pManager->UnloadUnusedSprites(1);
    EXPECT_EQ(Cached(), (std::vector<int>{kA}));
    EXPECT_EQ(m_pManager->TextureMemoryUsed(), 0u);

    // The two evicted sprites' places are taken by new ones, which start empty.
    for (int id : {kD, kB}) {
        const Sprite* s = m_pManager->LoadSprite(id, 0);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->ArePagesLoaded()) << id;
        EXPECT_FALSE(s->Modules().empty()) << id;
    }
    EXPECT_EQ(Cached(), (std::vector<int>{kA, kD, kB}));
    EXPECT_EQ(m_pManager->TextureMemoryUsed(), 0u);
}

} // namespace
