#pragma once
// Installs the gfx subsystem's texture loader and creators into the
// shell's SubsystemFactories, for the driver's getTexture,
// addRenderTargetTexture and addTexture.
void InstallTextureFactories();
