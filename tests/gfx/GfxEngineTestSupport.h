#pragma once
// A gfx engine with a square landscape layer bound: flat grass by default,
// the engine state reset around each test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/GfxEngine.h"
#include "world/GfxMapElement.h"

class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(int side = 64) : m_iSide(side), m_vLayer(static_cast<size_t>(side) * side, T_GFX_MAP_ELEMENT{0, 16, 8, 0})
    {
        GfxEngineSetup = SGfxEngineSetup();
        m_pEngine = new CGfxEngine();
        m_pEngine->SetTriangleSize(0x100000);
        m_pEngine->SetScrollOffsets(0, 0);
        m_pEngine->SetGfxLayerAccess(side, m_vLayer.data());
    }
    ~EngineTest() override
    {
        delete m_pEngine;
        GfxEngineSetup = SGfxEngineSetup();
    }
    T_GFX_MAP_ELEMENT& At(int x, int y) { return m_vLayer[static_cast<size_t>(x + y * m_iSide)]; }
    // Heights from a seeded generator, rugged: up to `range` between neighbours.
    void Rugged(uint32_t seed, int range)
    {
        uint32_t s = seed;
        for (T_GFX_MAP_ELEMENT& e : m_vLayer) {
            s = s * 1664525u + 1013904223u;
            e.m_uGfx0 = static_cast<uint8_t>((s >> 24) % static_cast<uint32_t>(range + 1));
        }
        m_pEngine->SetGfxLayerAccess(m_iSide, m_vLayer.data());
    }

    int m_iSide;
    std::vector<T_GFX_MAP_ELEMENT> m_vLayer;
    CGfxEngine* m_pEngine = nullptr;
};
