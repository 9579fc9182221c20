#pragma once
// The join effects of an item screen: particle effects shown over the item another was joined into, each
// at its point, stepped on the interface clock and drawn over the screen until it ends. Main thread only.
#include <cstdint>
#include <vector>

class CParticlesEmiter;

// Timer steps an effect may catch up on at once.
constexpr int COMBINE_EFFECT_MAX_STEPS = 3;

class CItemCombineEffects {
public:
    CItemCombineEffects() = default;
    // The running effects go back to their pool.
    ~CItemCombineEffects();
    CItemCombineEffects(const CItemCombineEffects&) = delete;
    CItemCombineEffects& operator=(const CItemCombineEffects&) = delete;

    // Starts the file's effect centred on (x, y); false when the file is missing or does not load.
    bool Start(const char* szFile, int x, int y);
    // One step for every interface-clock step since the last call (at most COMBINE_EFFECT_MAX_STEPS, one
    // on the first call, none while the clock stands); an effect that ends is removed.
    void Step(uint32_t nNow);
    void Draw() const;
    int GetCount() const { return static_cast<int>(m_arrEffects.size()); }

private:
    struct SEffect {
        CParticlesEmiter* pEmiter;
        int x, y;
    };
    std::vector<SEffect> m_arrEffects;
    uint32_t m_nLastTime = 0;
    bool m_bStepped = false;
};
