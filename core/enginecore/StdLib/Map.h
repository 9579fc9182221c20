#pragma once
// Chained hash maps. CSMap keeps a bucket table (allocated on the first insertion, 17 buckets unless
// set before it) and takes its nodes from blocks (10 nodes a block unless set) through a free list; a
// new key goes to the head of its bucket's chain. CMap adds the stored form: i32 count, then key and
// value of each pair, buckets in index order and each chain from its head.
//
// Keys: narrow and wide strings hash with HashStringNoCaseA/W and compare without case (ASCII folded);
// integers (and enums, pointers) hash as key >> 4 and compare exactly; SGuid keys use HashGuidKey and
// GuidEquals. Record keys provide MapKeyHash(key) and operator== found by argument-dependent lookup.
// The bucket is the hash modulo the bucket count, unsigned. Stored forms depend on this order.
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/StdLib/Hash.h"
#include "enginecore/StdLib/Object.h"

// What a key is hashed and compared as: strings become their texts, everything else stays itself.
template <class K> decltype(auto) MapKeyView(const K& key)
{
    if constexpr (std::is_convertible_v<const K&, const char*>)
        return static_cast<const char*>(key);
    else if constexpr (std::is_convertible_v<const K&, const char16_t*>)
        return static_cast<const char16_t*>(key);
    else
        return (key);
}

template <class K> unsigned MapHashKey(const K& key)
{
    const auto& view = MapKeyView(key);
    using V = std::remove_cvref_t<decltype(view)>;
    if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>)
        return HashStringNoCaseA(view);
    else if constexpr (std::is_same_v<V, const char16_t*> || std::is_same_v<V, char16_t*>)
        return HashStringNoCaseW(view);
    else if constexpr (std::is_same_v<V, SGuid>)
        return HashGuidKey(view);
    else if constexpr (std::is_enum_v<V>)
        return static_cast<unsigned>(static_cast<std::underlying_type_t<V>>(view) >> 4);
    else if constexpr (std::is_integral_v<V>)
        return static_cast<unsigned>(view >> 4); // arithmetic shift for signed keys
    else if constexpr (std::is_pointer_v<V>)
        return static_cast<unsigned>(reinterpret_cast<uintptr_t>(view) >> 4);
    else
        return MapKeyHash(view);
}

template <class K, class A> bool MapKeysEqual(const K& key, const A& arg)
{
    const auto& keyView = MapKeyView(key);
    const auto& argView = MapKeyView(arg);
    using V = std::remove_cvref_t<decltype(keyView)>;
    if constexpr (std::is_same_v<V, const char*>)
        return EqualsNoCaseA(keyView, argView);
    else if constexpr (std::is_same_v<V, const char16_t*>)
        return EqualsNoCaseW(keyView, argView);
    else if constexpr (std::is_same_v<V, SGuid>)
        return GuidEquals(keyView, argView);
    else
        return keyView == argView;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CSMap : public CSObject {
public:
    // One entry: link to the next node of the bucket, the bucket index, key and value.
    struct CAssoc {
        CAssoc* pNext;
        int nBucket;
        KEY key;
        VALUE value;
    };

    // Walks the entries bucket by bucket, each chain from its head.
    class CIterator {
    public:
        CIterator(const CSMap* pMap, CAssoc* pAssoc, int nBucket) : m_pMap(pMap), m_pAssoc(pAssoc), m_nBucket(nBucket) {}
        CAssoc& operator*() const { return *m_pAssoc; }
        CAssoc* operator->() const { return m_pAssoc; }
        CIterator& operator++()
        {
            m_pAssoc = m_pAssoc->pNext;
            if (!m_pAssoc) {
                ++m_nBucket;
                m_pAssoc = m_pMap->FirstFrom(m_nBucket, m_nBucket);
            }
            return *this;
        }
        bool operator==(const CIterator& other) const { return m_pAssoc == other.m_pAssoc; }

    private:
        const CSMap* m_pMap;
        CAssoc* m_pAssoc;
        int m_nBucket;
    };

    explicit CSMap(int nBlockSize = 10) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
    CSMap(const CSMap& other) : CSObject(), m_nHashTableSize(other.m_nHashTableSize), m_nBlockSize(other.m_nBlockSize)
    {
        CopyPairs(other);
    }
    ~CSMap() override { RemoveAll(); }
    // Replaces the pairs by copies of another map's pairs; bucket count and block size stay.
    CSMap& operator=(const CSMap& other)
    {
        if (this != &other) {
            RemoveAll();
            CopyPairs(other);
        }
        return *this;
    }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    int GetHashTableSize() const { return m_nHashTableSize; }
    int GetBlockSize() const { return m_nBlockSize; }
    // Sets the bucket count; only before the first insertion (reported and ignored afterwards).
    void InitHashTable(int nBuckets);

    // Copies the value of key into valueOut (sharing strings and references); false when absent.
    bool Lookup(ARG_KEY key, VALUE& valueOut) const;
    // The stored value of key, or null.
    VALUE* FindValue(ARG_KEY key) const;
    bool HasKey(ARG_KEY key) const { return FindAssoc(key) != nullptr; }
    // The value of key, inserted empty when absent.
    VALUE& operator[](ARG_KEY key);
    // Inserts the pair or replaces the value of an existing key.
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    // Removes key; false when absent. Removing the last entry frees the buckets and node blocks.
    bool RemoveKey(ARG_KEY key);
    // Releases every key and value, frees the bucket table and every node block; the bucket count stays.
    void RemoveAll();

    CIterator begin() const { int nBucket = 0; CAssoc* p = FirstFrom(0, nBucket); return CIterator(this, p, nBucket); }
    CIterator end() const { return CIterator(this, nullptr, m_nHashTableSize); }

protected:
    // Allocates a block of nNodes nodes, links it first in the block list and threads its nodes onto
    // the free list so that the block's first node is taken first. False when the allocator failed.
    bool NewBlock(int nNodes);
    // Takes a free node (a new block of the block size when none is free), counts it and constructs its
    // key and value empty. Null when no memory could be had.
    CAssoc* NewAssoc();
    // Destroys key and value and returns the node to the free list.
    void FreeAssoc(CAssoc* pAssoc);
    // The node of a key, or null; nBucketOut receives the key's bucket when the table exists.
    template <class A> CAssoc* FindAssoc(const A& key, unsigned* pBucketOut = nullptr) const;
    // The node of a key, inserted (key set, value empty) when absent. Null when no memory could be had.
    template <class A> CAssoc* FindOrInsert(const A& key);
    // First node in the buckets from nBucket on; nBucketOut receives its bucket.
    CAssoc* FirstFrom(int nBucket, int& nBucketOut) const;
    void CopyPairs(const CSMap& other);

    struct SBlock {
        SBlock* pNext;
    };
    // Bytes before the first node of a block: the link word, padded to the node's alignment.
    static constexpr size_t BLOCK_HEADER = (sizeof(SBlock) + alignof(CAssoc) - 1) / alignof(CAssoc) * alignof(CAssoc);

    CAssoc** m_pHashTable = nullptr;
    int m_nHashTableSize = 17;
    int m_nCount = 0;
    CAssoc* m_pFreeList = nullptr;
    SBlock* m_pBlocks = nullptr;
    int m_nBlockSize;
};

// CSMap with its stored form.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE> {
    using Base = CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>;

public:
    using Base::Base;
    CMap() = default;

    // Empties the map, then reads count and pairs (a key stored twice keeps the later value). A count
    // the data cannot hold is reported and leaves the map empty; data that ends early keeps the pairs
    // read so far, reported.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
};

// ---------------------------------------------------------------------------------------------------

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(int nBuckets)
{
    if (m_pHashTable || nBuckets <= 0) {
        REPORT_ERROR("Bucket count %d set on a map in use or out of range", nBuckets);
        return;
    }
    m_nHashTableSize = nBuckets;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
bool CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& valueOut) const
{
    const CAssoc* pAssoc = FindAssoc(key);
    if (!pAssoc)
        return false;
    valueOut = pAssoc->value;
    return true;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE* CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FindValue(ARG_KEY key) const
{
    CAssoc* pAssoc = FindAssoc(key);
    return pAssoc ? &pAssoc->value : nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key)
{
    CAssoc* pAssoc = FindOrInsert(key);
    if (!pAssoc) {
        // Out of memory (reported): hand out a scratch value so the caller's write goes nowhere.
        static thread_local VALUE s_scratch;
        s_scratch = VALUE();
        return s_scratch;
    }
    return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
bool CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key)
{
    if (!m_pHashTable)
        return false;
    const unsigned nBucket = MapHashKey(key) % static_cast<unsigned>(m_nHashTableSize);
    for (CAssoc** ppLink = &m_pHashTable[nBucket]; *ppLink; ppLink = &(*ppLink)->pNext) {
        CAssoc* pAssoc = *ppLink;
        if (MapKeysEqual(pAssoc->key, key)) {
            *ppLink = pAssoc->pNext;
            FreeAssoc(pAssoc);
            if (m_nCount == 0)
                RemoveAll();
            return true;
        }
    }
    return false;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll()
{
    if (m_pHashTable) {
        for (int i = 0; i < m_nHashTableSize; ++i) {
            for (CAssoc* pAssoc = m_pHashTable[i]; pAssoc; pAssoc = pAssoc->pNext) {
                pAssoc->key.~KEY();
                pAssoc->value.~VALUE();
            }
        }
        ThreadFree(m_pHashTable);
        m_pHashTable = nullptr;
    }
    while (m_pBlocks) {
        SBlock* pNext = m_pBlocks->pNext;
        ThreadFree(m_pBlocks);
        m_pBlocks = pNext;
    }
    m_nCount = 0;
    m_pFreeList = nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
bool CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::NewBlock(int nNodes)
{
    const int64_t nBytes = static_cast<int64_t>(BLOCK_HEADER) + static_cast<int64_t>(nNodes) * sizeof(CAssoc);
    if (nNodes <= 0 || nBytes > INT32_MAX) {
        REPORT_ERROR("Map node block of %d nodes is too large", nNodes);
        return false;
    }
    auto* pBlock = static_cast<SBlock*>(MEM_ALLOC(static_cast<int>(nBytes)));
    if (!pBlock)
        return false;
    pBlock->pNext = m_pBlocks;
    m_pBlocks = pBlock;
    auto* pNodes = reinterpret_cast<CAssoc*>(reinterpret_cast<char*>(pBlock) + BLOCK_HEADER);
    for (int i = nNodes - 1; i >= 0; --i) {
        pNodes[i].pNext = m_pFreeList;
        m_pFreeList = &pNodes[i];
    }
    return true;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::NewAssoc()
{
    if (!m_pFreeList && !NewBlock(m_nBlockSize))
        return nullptr;
    CAssoc* pAssoc = m_pFreeList;
    m_pFreeList = pAssoc->pNext;
    ++m_nCount;
    ::new (static_cast<void*>(&pAssoc->key)) KEY();
    ::new (static_cast<void*>(&pAssoc->value)) VALUE();
    return pAssoc;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FreeAssoc(CAssoc* pAssoc)
{
    pAssoc->key.~KEY();
    pAssoc->value.~VALUE();
    pAssoc->pNext = m_pFreeList;
    m_pFreeList = pAssoc;
    --m_nCount;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
template <class A>
typename CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FindAssoc(const A& key, unsigned* pBucketOut) const
{
    const unsigned nBucket = MapHashKey(key) % static_cast<unsigned>(m_nHashTableSize);
    if (pBucketOut)
        *pBucketOut = nBucket;
    if (!m_pHashTable)
        return nullptr;
    for (CAssoc* pAssoc = m_pHashTable[nBucket]; pAssoc; pAssoc = pAssoc->pNext) {
        if (MapKeysEqual(pAssoc->key, key))
            return pAssoc;
    }
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
template <class A>
typename CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FindOrInsert(const A& key)
{
    unsigned nBucket = 0;
    if (CAssoc* pFound = FindAssoc(key, &nBucket))
        return pFound;
    if (!m_pHashTable) {
        const int64_t nBytes = static_cast<int64_t>(m_nHashTableSize) * sizeof(CAssoc*);
        if (nBytes > INT32_MAX) {
            REPORT_ERROR("Map of %d buckets is too large", m_nHashTableSize);
            return nullptr;
        }
        m_pHashTable = static_cast<CAssoc**>(MEM_ALLOC(static_cast<int>(nBytes)));
        if (!m_pHashTable)
            return nullptr;
    }
    CAssoc* pAssoc = NewAssoc();
    if (!pAssoc)
        return nullptr;
    pAssoc->key = key;
    pAssoc->nBucket = static_cast<int>(nBucket);
    pAssoc->pNext = m_pHashTable[nBucket];
    m_pHashTable[nBucket] = pAssoc;
    return pAssoc;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FirstFrom(int nBucket, int& nBucketOut) const
{
    if (m_pHashTable) {
        for (; nBucket < m_nHashTableSize; ++nBucket) {
            if (m_pHashTable[nBucket]) {
                nBucketOut = nBucket;
                return m_pHashTable[nBucket];
            }
        }
    }
    nBucketOut = m_nHashTableSize;
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CSMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CopyPairs(const CSMap& other)
{
    for (const CAssoc& assoc : other) {
        if (CAssoc* pAssoc = FindOrInsert(assoc.key))
            pAssoc->value = assoc.value;
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Load(CSArchive& archive)
{
    this->RemoveAll();
    int32_t nCount = 0;
    if (!ArchiveReadInt32(archive, nCount)) {
        ReportStoredTruncated("map", 0, 0);
        return;
    }
    const int nMinPairBytes = StoredElementMinBytes<KEY>() + StoredElementMinBytes<VALUE>();
    if (nCount == 0 ||
        !CheckStoredCount(archive, nCount, nMinPairBytes, sizeof(typename Base::CAssoc), "map"))
        return;
    // One block for exactly the stored pairs (as far as the data can hold them).
    this->NewBlock(StoredCountToPreallocate(archive, nCount));
    for (int i = 0; i < nCount; ++i) {
        KEY key;
        VALUE value;
        if (!LoadElement(archive, key) || !LoadElement(archive, value)) {
            ReportStoredTruncated("map", i, nCount);
            return;
        }
        if (auto* pAssoc = this->FindOrInsert(key))
            pAssoc->value = std::move(value);
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Store(CSArchive& archive)
{
    ArchiveWriteInt32(archive, this->m_nCount);
    for (const auto& assoc : *this) {
        if (!StoreElement(archive, assoc.key) || !StoreElement(archive, assoc.value))
            return;
    }
}
