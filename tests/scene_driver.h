// Test helper: the scene machine run one pass at a time on the headless backend, with keys.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/headless/headless.h"
#include "shell/app.h"
#include "shell/scenes.h"

namespace scenes {

// The program as the entry function starts it, on a fresh headless machine, before its first pass.
inline void StartProgram() {
    plat::headless::Reset();
    StartShell();
}

inline void StopProgram() {
    ShutDown();
    ShellStarted = false;
}

inline void Pass(int n = 1) {
    for (int i = 0; i < n; ++i) RunFrame();
}

// Runs passes until the scene has had its set-up call and its first frame call.
inline void EnterScene(int32_t scene, int maxPasses = 2000) {
    for (int i = 0; i < maxPasses; ++i) {
        Pass();
        if (CurrentScene == scene && SceneRunning) return;
    }
    FAIL() << "scene " << scene << " not reached";
}

// Holds a key for one frame call, then lets it go for one.
inline void Tap(uint8_t key) {
    plat::headless::SetKey(key, true);
    Pass();
    plat::headless::SetKey(key, false);
    Pass();
}

}  // namespace scenes
