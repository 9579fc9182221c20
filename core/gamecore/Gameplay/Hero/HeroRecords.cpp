/*
 * Writes the hero's formulas, hit statistics and trade state to an archive and reads them back.
 * Values go out one after another without names, so each load must read in exactly the order its
 * store wrote. An array is a head with the count, then its elements. The loads fill the caller's
 * object in place, so after a false return it can be partly filled and should not be used.
 */
#include "gamecore/Gameplay/Hero/HeroRecords.h"

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/StdLib/StoredArrayHead.h"
#include "gamecore/Gameplay/Storeable.h"

void CAlchemyFormula::Store(CSArchive& archive) const
{
    archive.WriteI32(m_nId);
    m_strName.Write(archive);
    StoreItems(archive, m_aIngredients);
    m_Result.Store(archive);
}

bool CAlchemyFormula::Restore(CSArchive& archive)
{
    archive.ReadI32(m_nId);
    m_strName.Read(archive);
    return LoadItems(archive, m_aIngredients) && m_Result.Restore(archive) && archive.IsOk();
}

void StoreFormulas(CSArchive& archive, const CAlchemyFormulas& arrFormulas)
{
    WriteStoredArrayHead(archive, arrFormulas.size());
    for (const CAlchemyFormula& formula : arrFormulas)
        formula.Store(archive);
}

bool LoadFormulas(CSArchive& archive, CAlchemyFormulas& arrFormulas)
{
    int32_t nCount = 0;
    // Cleared before the head is read, so a refused head leaves an empty list and not the old
    // formulas.
    arrFormulas.clear();
    if (!ReadStoredArrayHead(archive, nCount, 16, "alchemy formulas"))
        return false;
    arrFormulas.resize(static_cast<size_t>(nCount));
    // Stops at the first formula that fails; the list keeps its full length, with the later
    // entries still at their defaults.
    for (CAlchemyFormula& formula : arrFormulas)
        if (!formula.Restore(archive))
            return false;
    return true;
}

void StoreHitSuccess(CSArchive& archive, const CHitSuccessArray& arrEntries)
{
    WriteStoredArrayHead(archive, arrEntries.size());
    for (const CHitSuccessData& entry : arrEntries) {
        archive.WriteObjectRef(entry.m_pObject.Get());
        archive.WriteI32(entry.m_nLowestHitPoints);
        archive.WriteI32(entry.m_nDamage);
    }
}

bool LoadHitSuccess(CSArchive& archive, CHitSuccessArray& arrEntries)
{
    int32_t nCount = 0;
    arrEntries.clear();
    if (!ReadStoredArrayHead(archive, nCount, 12, "hit statistics"))
        return false;
    arrEntries.resize(static_cast<size_t>(nCount));
    for (CHitSuccessData& entry : arrEntries) {
        LoadElement(archive, entry.m_pObject);
        archive.ReadI32(entry.m_nLowestHitPoints);
        archive.ReadI32(entry.m_nDamage);
    }
    return archive.IsOk();
}

// Compares object identity, not content.
int FindHitSuccessEntry(const CHitSuccessArray& arrEntries, const CStoreable* pObject)
{
    for (size_t i = 0; i < arrEntries.size(); ++i)
        if (arrEntries[i].m_pObject.Get() == pObject)
            return static_cast<int>(i);
    return -1;
}

void STradeState::Store(CSArchive& archive) const
{
    archive.WriteI32(m_nPartnerPlayer);
    archive.WriteI32(m_nPartnerId);
    StoreItems(archive, m_aOffer);
    // This list fixes the stored order of the six words. Restore names the same members in the
    // same order, so the two lists must change together.
    for (int32_t nValue : {m_nOfferEntryCounter, m_bAgreed, m_bTradeEnded, m_nPartnerMode, m_bExchangeDone,
                           m_bOffersSwapped})
        archive.WriteI32(nValue);
    m_strPartnerName.Write(archive);
}

bool STradeState::Restore(CSArchive& archive)
{
    archive.ReadI32(m_nPartnerPlayer);
    archive.ReadI32(m_nPartnerId);
    if (!LoadItems(archive, m_aOffer))
        return false;
    for (int32_t* pValue : {&m_nOfferEntryCounter, &m_bAgreed, &m_bTradeEnded, &m_nPartnerMode, &m_bExchangeDone,
                            &m_bOffersSwapped})
        archive.ReadI32(*pValue);
    m_strPartnerName.Read(archive);
    return archive.IsOk();
}
