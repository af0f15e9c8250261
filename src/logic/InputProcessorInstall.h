#pragma once
// Installs the input processor's entries (called by InstallLogic).
void InstallInputProcessor();
