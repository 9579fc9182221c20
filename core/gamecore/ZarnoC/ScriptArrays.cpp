/*
 * Implements the script array natives for four element families: ints, narrow strings, wide
 * strings and object references. SArrayNatives holds the shared logic once, and SFamily supplies
 * what differs, namely conversion to and from script words, comparison and a scratch cell. Reads
 * outside an array are answered from that cell, and new IntArray elements are filled from it, so
 * its value is state shared by all arrays of a family until ResetScriptArrayScratchCells clears
 * it. Size and destruction are served by one routine for all families. The routines reach the
 * script API through the table at the end.
 */
#include "gamecore/ZarnoC/ScriptArrays.h"

#include "enginecore/StdLib/Archive.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ZarnoC/ScriptStringValues.h"

#include <algorithm>
#include <iterator>

namespace {
// Negative positions and sizes become 0 and large ones are cut to the limit, so SetSize with -5
// empties an array. Used where an array may grow; plain reads and writes test the range and leave
// a bad index without effect.
int ClampIndex(int nIndex)
{
    return std::clamp(nIndex, 0, SCRIPT_ARRAY_MAX_INDEX);
}

// What differs between the families: the scratch cell, how a script word becomes an element and back,
// and the element order. The cells are allocated, never static: scripts receive their addresses, which
// must lie in the guest arena.
template <class T> struct SFamily;

template <> struct SFamily<int32_t> {
    static constexpr bool FILLS_WITH_SCRATCH = true;
    static constexpr bool SORTABLE = true;
    static int32_t& Scratch()
    {
        // Allocated on first use and kept for the life of the process, so an address given out by
        // GetRef stays valid. A reset changes the value, not the cell.
        static int32_t* s_pCell = new int32_t(0);
        return *s_pCell;
    }
    static void ResetScratch() { Scratch() = 0; }
    static int32_t FromWord(uint32_t nWord) { return static_cast<int32_t>(nWord); }
    static uint32_t ToWord(const int32_t& nValue) { return static_cast<uint32_t>(nValue); }
    static uint32_t ScratchWord() { return ToWord(Scratch()); }
    // The sign of the wrapped difference: (-1, 2147483647) counts as descending, as stored units expect.
    static int Compare(const int32_t& a, const int32_t& b)
    {
        // Subtracting as unsigned makes the overflow wrap instead of being undefined. For values
        // far apart the sign can differ from a plain comparison: -2 against 2147483647 gives
        // 2147483647, so -2 sorts after it, while -1 against 2147483647 gives -2147483648 and
        // sorts before it. Sort, InsertSorted and FindSorted must share this order, or a search
        // would miss elements.
        return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    }
};

template <class TString, class TChar> struct SStringFamily {
    static constexpr bool FILLS_WITH_SCRATCH = false;
    static constexpr bool SORTABLE = true;
    static TString& Scratch()
    {
        static TString* s_pCell = new TString();
        return *s_pCell;
    }
    static void ResetScratch() { Scratch() = TString(); }
    // The word is taken as the address of a text and widened to pointer size without sign
    // extension, so addresses from 2 GB up stay correct on a 64-bit host.
    static TString FromWord(uint32_t nWord) { return TString(reinterpret_cast<const TChar*>(uintptr_t{nWord})); }
    static uint32_t ScratchWord() { return Word(Scratch().GetText()); }
    // Case is ignored in every sorted operation, so FindSorted for "ABC" also finds "abc", and a
    // sort leaves such pairs in no promised order.
    static int Compare(const TString& a, const TString& b) { return a.CompareNoCase(b.GetText()); }
    static uint32_t Word(const TChar* pText) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pText)); }
};

template <> struct SFamily<CSStringA> : SStringFamily<CSStringA, char> {
    static uint32_t ToWord(const CSStringA& strValue) { return Word(PushTempString(strValue)); }
};

template <> struct SFamily<CSStringW> : SStringFamily<CSStringW, char16_t> {
    static uint32_t ToWord(const CSStringW& strValue) { return Word(PushTempStringW(strValue)); }
};

template <> struct SFamily<CRef<CStoreable>> {
    static constexpr bool FILLS_WITH_SCRATCH = false;
    // Addresses say nothing useful to a script as an order, and with this flag off Sort does
    // nothing and InsertSorted returns -1 without inserting. SortByKeys does not depend on it and
    // works for object arrays too.
    static constexpr bool SORTABLE = false;
    static CRef<CStoreable>& Scratch()
    {
        static auto* s_pCell = new CRef<CStoreable>();
        return *s_pCell;
    }
    static void ResetScratch() { Scratch().Release(); }
    static CRef<CStoreable> FromWord(uint32_t nWord)
    {
        CRef<CStoreable> ref;
        ref.Share(reinterpret_cast<CStoreable*>(uintptr_t{nWord}));
        return ref;
    }
    static uint32_t ToWord(const CRef<CStoreable>& ref)
    {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ref.Get()));
    }
    static uint32_t ScratchWord() { return ToWord(Scratch()); }
    // Object identity: the order of addresses.
    static int Compare(const CRef<CStoreable>& a, const CRef<CStoreable>& b)
    {
        return a.Get() < b.Get() ? -1 : (a.Get() == b.Get() ? 0 : 1);
    }
};

template <class T> uint32_t AddressWord(T* pCell)
{
    // A script word has 32 bits and keeps just the low half of a 64-bit address, so every cell
    // passed here must lie where such a word can reach it.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pCell));
}

// The natives of one family. A null array is answered with 0 (or -1 where the native says so) and
// left alone; the four specials receive the address of the script variable instead.
template <class T> struct SArrayNatives {
    using TArray = CSArray<T>;
    using F = SFamily<T>;

    static bool InRange(const TArray* pArray, int nIndex) { return pArray && nIndex >= 0 && nIndex < pArray->GetSize(); }

    // Elements from nFrom to nTo - 1 take the scratch value (IntArray only).
    static void FillWithScratch(TArray* pArray, int nFrom, int nTo)
    {
        // Decided at compile time: for the other families the body vanishes and new elements stay
        // as the array made them. The second limit guards against an array that ended up smaller
        // than asked.
        if constexpr (F::FILLS_WITH_SCRATCH) {
            for (int i = nFrom; i < nTo && i < pArray->GetSize(); ++i)
                (*pArray)[i] = F::Scratch();
        }
    }

    static void Construct(uint32_t* pVariable, int32_t /*nIgnored*/)
    {
        // The old content of the variable is neither read nor freed, so it must not hold a live
        // array at this point. The script variable owns the new array until DestroyArray.
        if (pVariable)
            *pVariable = ScriptArrayToWord(new TArray());
    }
    static void ConstructSized(uint32_t* pVariable, int32_t nIgnored, int32_t nSize)
    {
        Construct(pVariable, nIgnored);
        if (pVariable && nSize > 0)
            SetSize(ScriptArrayFromWord<TArray>(*pVariable), nSize);
    }
    static void Serialise(uint32_t* pVariable)
    {
        CSArchive* pArchive = GetCurrentScriptArchive();
        // Without a current archive nothing is constructed or changed.
        if (!pVariable || !pArchive)
            return;
        // A variable that was never constructed still reads its elements, so the stream stays in step.
        if (*pVariable == 0)
            Construct(pVariable, 0);
        TArray* pArray = ScriptArrayFromWord<TArray>(*pVariable);
        if (pArchive->GetMode() & STREAM_READ)
            Load(*pArchive, pArray);
        else
            Store(*pArchive, pArray);
    }
    static void Store(CSArchive& archive, const TArray* pArray)
    {
        // The count goes first, and Load reads it back before the elements. When an element fails,
        // the rest is left unwritten although the count already names them all.
        archive.WriteU32(static_cast<uint32_t>(pArray->GetSize()));
        for (const T& element : *pArray) {
            if (!StoreElement(archive, element))
                return;
        }
    }
    // Strings are read copy-on-write (a body shared with another string is never written into), and
    // the count must fit the bytes the archive still holds.
    static void Load(CSArchive& archive, TArray* pArray)
    {
        int32_t nCount = 0;
        // An unreadable, zero or refused count leaves the array empty rather than with its former
        // elements.
        if (!archive.ReadI32(nCount) || nCount == 0 ||
            !CheckStoredCount(archive, nCount, StoredElementMinBytes<T>(), sizeof(T), "script array")) {
            pArray->SetSize(0);
            return;
        }
        // The first size may be smaller than nCount; the loop then grows the array by one cell at
        // a time as elements really arrive, so a large stored count alone does not claim all the
        // memory.
        pArray->SetSize(StoredCountToPreallocate(archive, nCount));
        for (int i = 0; i < nCount; ++i) {
            if (i >= pArray->GetSize())
                pArray->SetSize(i + 1);
            if (i >= pArray->GetSize() || !LoadElement(archive, (*pArray)[i])) {
                ReportStoredTruncated("script array", i, nCount);
                // Keeps the elements read so far: if the fourth of ten fails, i is 3 and the array
                // ends with three.
                pArray->SetSize(i);
                return;
            }
        }
        pArray->SetSize(nCount);
    }

    static uint32_t GetAt(TArray* pArray, int32_t nIndex)
    {
        return InRange(pArray, nIndex) ? F::ToWord((*pArray)[nIndex]) : F::ScratchWord();
    }
    static uint32_t GetRef(TArray* pArray, int32_t nIndex)
    {
        // An index out of range yields the scratch cell's address, so a script can still write
        // through the result. What it writes there is seen by later out-of-range reads of the
        // family and, for ints, by later fills.
        return InRange(pArray, nIndex) ? AddressWord(&(*pArray)[nIndex]) : AddressWord(&F::Scratch());
    }
    static void SetAt(TArray* pArray, int32_t nIndex, uint32_t nValue)
    {
        if (InRange(pArray, nIndex))
            (*pArray)[nIndex] = F::FromWord(nValue);
    }
    static void SetSize(TArray* pArray, int32_t nSize)
    {
        if (!pArray)
            return;
        const int nOld = pArray->GetSize();
        const int nNew = ClampIndex(nSize);
        pArray->SetSize(nNew);
        // Runs after the resize because it writes the new cells, from the old size up. When the
        // array shrinks, the range is empty and nothing is written.
        FillWithScratch(pArray, nOld, nNew);
    }
    static void RemoveAll(TArray* pArray)
    {
        if (pArray)
            pArray->RemoveAll();
    }
    static void Clear(TArray* pArray, int32_t bRelease)
    {
        if (pArray)
            pArray->SetSize(0, -1, bRelease != 0);
    }
    static int32_t Add(TArray* pArray, uint32_t nValue) { return pArray ? pArray->Add(F::FromWord(nValue)) : 0; }
    static void SetAtGrow(TArray* pArray, int32_t nIndex, uint32_t nValue)
    {
        if (!pArray)
            return;
        const int nOld = pArray->GetSize();
        const int nAt = ClampIndex(nIndex);
        pArray->SetAtGrow(nAt, F::FromWord(nValue));
        // Only the gap is filled. With size 2 and index 5, cells 2 to 4 take the scratch value and
        // cell 5 keeps the new one; an index inside the array makes the range empty.
        FillWithScratch(pArray, nOld, nAt);
    }
    static void InsertAt(TArray* pArray, int32_t nIndex, uint32_t nValue)
    {
        if (!pArray)
            return;
        const int nAt = ClampIndex(nIndex);
        // Inside the array the later elements move up; at or past the end there is nothing to
        // move, so the value is placed by growing. Inserting at 5 into an array of 2 therefore
        // gives size 6.
        if (nAt < pArray->GetSize())
            pArray->InsertAt(nAt, F::FromWord(nValue));
        else
            SetAtGrow(pArray, nAt, nValue);
    }
    static void RemoveAt(TArray* pArray, int32_t nIndex)
    {
        if (InRange(pArray, nIndex))
            pArray->RemoveAt(nIndex);
    }
    static int32_t Append(TArray* pArray, TArray* pOther) { return pArray && pOther ? pArray->Append(*pOther) : 0; }
    static void Copy(TArray* pArray, TArray* pOther)
    {
        if (pArray && pOther)
            pArray->Copy(*pOther);
    }

    // Selection sort: equal elements are never exchanged, and elements move as references.
    static void Sort(TArray* pArray, int32_t bAscending)
    {
        if constexpr (F::SORTABLE) {
            if (!pArray)
                return;
            // Not a stable sort: equal elements are never picked for each other but may be carried
            // past one another. With [2a, 2b, 1] ascending, 2a changes places with 1 and the
            // result is [1, 2b, 2a].
            SelectionSort(
                pArray->GetSize(),
                [&](int k, int nBest) {
                    const int nOrder = F::Compare((*pArray)[k], (*pArray)[nBest]);
                    return bAscending ? nOrder < 0 : nOrder > 0;
                },
                [&](int j, int k) { SwapCells((*pArray)[j], (*pArray)[k]); });
        }
    }
    static void SortByKeys(TArray* pArray, CScriptIntArray* pKeys, int32_t bAscending, int32_t bReorderKeys)
    {
        if (!pArray || !pKeys || pArray->GetSize() != pKeys->GetSize())
            return;
        // The sort works on a copy of the keys that moves in step with the elements, so the
        // comparisons stay right even when the caller's keys are to keep their order. Keys are
        // compared directly, not by the wrapped difference used in Sort.
        CScriptIntArray arrKeys(*pKeys);
        SelectionSort(
            arrKeys.GetSize(),
            [&](int k, int nBest) { return bAscending ? arrKeys[k] < arrKeys[nBest] : arrKeys[k] > arrKeys[nBest]; },
            [&](int j, int k) {
                SwapCells((*pArray)[j], (*pArray)[k]);
                std::swap(arrKeys[j], arrKeys[k]);
                if (bReorderKeys)
                    std::swap((*pKeys)[j], (*pKeys)[k]);
            });
    }
    static int32_t InsertSorted(TArray* pArray, uint32_t nValue)
    {
        if constexpr (F::SORTABLE) {
            if (!pArray)
                return -1;
            T value = F::FromWord(nValue);
            // The array must already be ascending in the order of F::Compare, as neither this nor
            // FindSorted checks it. A duplicate goes in front of its equals: 3 put into [1, 3, 5]
            // returns 1.
            const int nAt = LowerBound(pArray, value);
            pArray->InsertAt(nAt, value);
            return nAt;
        } else {
            return -1;
        }
    }
    static int32_t FindSorted(TArray* pArray, uint32_t nValue)
    {
        if (!pArray)
            return -1;
        const T value = F::FromWord(nValue);
        const int nAt = LowerBound(pArray, value);
        // LowerBound stops at the first element not less than the value, so a result of 0 or below
        // here means equal. In [1, 3, 3, 5] a search for 3 returns 1, the first of the two; a
        // search for 4 stops at 3, where 5 compares greater, and returns -1.
        return nAt < pArray->GetSize() && F::Compare((*pArray)[nAt], value) <= 0 ? nAt : -1;
    }

    static int LowerBound(const TArray* pArray, const T& value)
    {
        int nLo = 0;
        int nHi = pArray->GetSize();
        // The answer stays between nLo and nHi: elements before nLo are less than the value, those
        // from nHi on are not. For a value above all elements the result is the size, so callers
        // must test it before reading.
        while (nLo < nHi) {
            const int nMid = (nLo + nHi) / 2;
            if (F::Compare((*pArray)[nMid], value) < 0)
                nLo = nMid + 1;
            else
                nHi = nMid;
        }
        return nLo;
    }
    // Exchanges two cells bitwise: strings and references keep their counts.
    static void SwapCells(T& a, T& b)
    {
        // Going through raw bytes means no constructor, assignment or destructor runs. This holds
        // only for element types that can be moved as bytes, without pointers into themselves,
        // which a new family has to satisfy as well.
        alignas(T) unsigned char aTemp[sizeof(T)];
        std::memcpy(aTemp, static_cast<void*>(&a), sizeof(T));
        std::memcpy(static_cast<void*>(&a), static_cast<void*>(&b), sizeof(T));
        std::memcpy(static_cast<void*>(&b), aTemp, sizeof(T));
    }
    template <class FnBetter, class FnSwap> static void SelectionSort(int nCount, FnBetter fnBetter, FnSwap fnSwap)
    {
        // At most one exchange per position, at the price of comparing every pair. The bound
        // written as j + 1 also makes empty and one-element arrays end at once.
        for (int j = 0; j + 1 < nCount; ++j) {
            int nBest = j;
            for (int k = j + 1; k < nCount; ++k) {
                if (fnBetter(k, nBest))
                    nBest = k;
            }
            if (nBest != j)
                fnSwap(j, nBest);
        }
    }
};

// The count when the object is a TArray (or derives from one: a session's global array, a party set).
template <class TArray> bool ReadArraySize(const CSObject* pObject, int32_t& nSize)
{
    const auto* pArray = dynamic_cast<const TArray*>(pObject);
    if (pArray)
        nSize = pArray->GetSize();
    return pArray != nullptr;
}

// Shared by all four families, so each array is read as its own type; Destroy reaches the array's own
// class through its virtual destructor.
int32_t GetArraySize(CSObject* pArray)
{
    // Stays 0 when the object is null or matches none of the four types, since dynamic_cast then
    // gives null each time. The chain stops at the first type that fits.
    int32_t nSize = 0;
    (void)(ReadArraySize<CScriptIntArray>(pArray, nSize) || ReadArraySize<CScriptStringArray>(pArray, nSize) ||
           ReadArraySize<CScriptStringWArray>(pArray, nSize) || ReadArraySize<CScriptObjectArray>(pArray, nSize));
    return nSize;
}

void DestroyArray(uint32_t* pVariable)
{
    if (!pVariable || *pVariable == 0)
        return;
    // The variable is set to 0 afterwards, so a second destroy of the same variable does nothing.
    delete ScriptArrayFromWord<CSObject>(*pVariable);
    *pVariable = 0;
}

// Makes the 19 rows of one family. szFamily must be a string literal, since the names are formed
// by joining adjacent literals. The last row has no comma, so each use supplies its own. A new
// native in SArrayNatives gets its row here and is then bound for all four families.
#define SCRIPT_ARRAY_ROUTINES(szFamily, T)                                                          \
    {szFamily ".Construct", NativeCallback<&SArrayNatives<T>::Construct>()},                          \
        {szFamily ".ConstructSized", NativeCallback<&SArrayNatives<T>::ConstructSized>()},            \
        {szFamily ".Serialise", NativeCallback<&SArrayNatives<T>::Serialise>()},                      \
        {szFamily ".GetAt", NativeCallback<&SArrayNatives<T>::GetAt>()},                              \
        {szFamily ".GetRef", NativeCallback<&SArrayNatives<T>::GetRef>()},                            \
        {szFamily ".SetAt", NativeCallback<&SArrayNatives<T>::SetAt>()},                              \
        {szFamily ".SetSize", NativeCallback<&SArrayNatives<T>::SetSize>()},                          \
        {szFamily ".RemoveAll", NativeCallback<&SArrayNatives<T>::RemoveAll>()},                      \
        {szFamily ".Clear", NativeCallback<&SArrayNatives<T>::Clear>()},                              \
        {szFamily ".Add", NativeCallback<&SArrayNatives<T>::Add>()},                                  \
        {szFamily ".SetAtGrow", NativeCallback<&SArrayNatives<T>::SetAtGrow>()},                      \
        {szFamily ".InsertAt", NativeCallback<&SArrayNatives<T>::InsertAt>()},                        \
        {szFamily ".RemoveAt", NativeCallback<&SArrayNatives<T>::RemoveAt>()},                        \
        {szFamily ".Append", NativeCallback<&SArrayNatives<T>::Append>()},                            \
        {szFamily ".Copy", NativeCallback<&SArrayNatives<T>::Copy>()},                                \
        {szFamily ".Sort", NativeCallback<&SArrayNatives<T>::Sort>()},                                \
        {szFamily ".SortByKeys", NativeCallback<&SArrayNatives<T>::SortByKeys>()},                    \
        {szFamily ".InsertSorted", NativeCallback<&SArrayNatives<T>::InsertSorted>()},                \
        {szFamily ".FindSorted", NativeCallback<&SArrayNatives<T>::FindSorted>()}

const SScriptRoutine ARRAY_ROUTINES[] = {
    {"Array.GetSize", NativeCallback<&GetArraySize>()},
    {"Array.Destroy", NativeCallback<&DestroyArray>()},
    SCRIPT_ARRAY_ROUTINES("IntArray", int32_t),
    SCRIPT_ARRAY_ROUTINES("StringArray", CSStringA),
    SCRIPT_ARRAY_ROUTINES("StringWArray", CSStringW),
    SCRIPT_ARRAY_ROUTINES("GameObjectArray", CRef<CStoreable>),
};
#undef SCRIPT_ARRAY_ROUTINES
}  // namespace

// The table is static, so the caller may keep the pointer but must not free it.
const SScriptRoutine* GetScriptArrayRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(ARRAY_ROUTINES));
    return ARRAY_ROUTINES;
}

void ResetScriptArrayScratchCells()
{
    // Undoes whatever scripts wrote through GetRef with a bad index. Without it such a value would
    // go on answering out-of-range reads and filling new int cells, and the object cell would keep
    // its reference.
    SFamily<int32_t>::ResetScratch();
    SFamily<CSStringA>::ResetScratch();
    SFamily<CSStringW>::ResetScratch();
    SFamily<CRef<CStoreable>>::ResetScratch();
}
