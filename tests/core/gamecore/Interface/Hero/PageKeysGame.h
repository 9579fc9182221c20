#pragma once
// A game interface for the screens that stand for the hero screen's pages: key 'I' runs the inventory key
// command (208) and key 'M' the magic key command (207); no other key is bound.
#include "gamecore/Session/GameInterface.h"

class CPageKeysGame final : public IGameInterface {
public:
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int, const void*, int) override { return 0; }
    void LoadStartProfile() override {}
    int FindKeyActions(int nKey, int, SKeyActionHit* pHits, int nMax) override
    {
        if (nMax < 1 || (nKey != 'I' && nKey != 'M'))
            return 0;
        pHits[0].m_nCommand = nKey == 'I' ? 208 : 207;
        return 1;
    }
};
