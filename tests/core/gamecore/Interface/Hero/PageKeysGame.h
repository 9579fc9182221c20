#pragma once
// A game interface whose keys run the key commands of a table; by default, for the screens that stand for
// the hero screen's pages, key 'I' runs the inventory key command (208) and key 'M' the magic key command
// (207). No other key is bound.
#include "gamecore/Session/GameInterface.h"

#include <map>
#include <utility>

class CPageKeysGame final : public IGameInterface {
public:
    explicit CPageKeysGame(std::map<int, int> keyCommands = {{'I', 208}, {'M', 207}}) : m_keyCommands(std::move(keyCommands)) {}
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int, const void*, int) override { return 0; }
    void LoadStartProfile() override {}
    int FindKeyActions(int nKey, int, SKeyActionHit* pHits, int nMax) override
    {
        const auto it = m_keyCommands.find(nKey);
        if (nMax < 1 || it == m_keyCommands.end())
            return 0;
        pHits[0].m_nCommand = it->second;
        return 1;
    }

private:
    std::map<int, int> m_keyCommands;
};
