#pragma once
// A game sound that plays nothing, for tests that swap the game sound and watch one or two of its calls:
// derive from it and override those.
#include "gamecore/Session/GameSound.h"

class CSilentGameSound : public IGameSound {
public:
    bool Init() override { return true; }
    void Shutdown() override {}
    void Update() override {}
    void UpdateFrame() override {}
    void StopAllGameSounds() override {}
    int PlayNamedWave(int, const char*, int) override { return 1; }
    int PlayNamedWaveAtObject(const char*, CGameSoundObject*, int, int, int) override { return 0; }
    uint32_t PlayCueAtObject(const char*, CGameSoundObject*, int, int, int) override { return 0; }
    bool IsCuePlaying(uint32_t) override { return false; }
    void StopCue(uint32_t) override {}
    void ReleaseCue(uint32_t) override {}
    int PlayNamedWaveAtPosition(const char*, int, int, int, int, int, int) override { return 0; }
    void ClearDelayedWaves() override {}
    void SetScriptEnvironment(int) override {}
    int GetScriptEnvironment() override { return -1; }
    CSoundPacksSet* AcquireSoundPacksSet(uint32_t) override { return nullptr; }
    void ReleaseSoundPacksSet(CSoundPacksSet*& pSet) override { pSet = nullptr; }
    bool HasPackSound(const SSoundPackState&, int) override { return false; }
    void RequestPackSound(int, SSoundPackState&, bool) override {}
    void SaveState(CSArchive&) override {}
    bool LoadState(CSArchive&) override { return true; }
};
