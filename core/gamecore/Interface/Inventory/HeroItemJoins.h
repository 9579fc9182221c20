#pragma once
// What the hero screens ask before they offer a join: whether the local hero's join rules (the rules
// script's) accept one item into another, an inventory entry into an equipment slot's item, or one
// equipment position's item into another's. One interface behind one pointer; tests install their own.
// Every answer is false without a local hero. Main thread only.
#include <cstdint>

class CInventoryItem;

class IHeroItemJoins {
public:
    virtual ~IHeroItemJoins() = default;
    virtual bool CanJoinItems(const CInventoryItem& source, const CInventoryItem& target) = 0;
    // The inventory entry into the item at the item position (0..14); its template when it can.
    virtual bool CanJoinEntryIntoPosition(int32_t nEntryId, int nPosition, uint32_t& nTargetTemplate) = 0;
    virtual bool CanJoinPositions(int nTarget, int nSource) = 0;
};

IHeroItemJoins& GetHeroItemJoins();
// Installs the joins (null: the local hero's again); returns the ones installed before.
IHeroItemJoins* SetHeroItemJoins(IHeroItemJoins* pJoins);
