#pragma once
// The first application state: shows the logo while the program loads in
// stages. Its second frame runs the handler's stage 1 (configuration, GUI,
// texts, renderer); more than 3000 ms after that began it shows the GUI's
// logo menu and the next frame runs stage 2 (sound); more than 5000 ms after
// that began it queues the main menu, on every frame until the switch.
#include <cstdint>

#include "main/States/GameState.h"

class ITexture;

class CStateLogos : public CGameState {
public:
    static constexpr uint32_t kLogoTime = 3000;
    static constexpr uint32_t kLogoMenuTime = 5000;

    explicit CStateLogos(void* param);
    ~CStateLogos() override = default;

    int Perform() override;
    int OnEvent(CEvn_Event&) override { return 0; }

    void RenderFrame();
    int GetStage() const { return m_iStage; }
    bool HasTexture() const { return m_pTexture != nullptr; }

    static CGameState* DynamicCreateFunc(void* param);

private:
    ITexture* m_pTexture = nullptr;  // owned by the driver's texture list
    int m_iStage = 0;
    uint32_t m_uiStageStart = 0;
    uint8_t m_bPendingInit = 0;
};
