/*
 * Hides a value by placing it among three decoys and mixing all four words, and reveals it by
 * running the same mixing again and sorting the words out by table lookup. Hiding, revealing and
 * mixing share one constant table, so both ends must derive the same entries in the same order.
 * The seed and direction given to ZnRevealValue must be those given to ZnHideValue; the placement
 * seed is not needed to reveal.
 */
#include "zarnonet/ZnHiddenValue.h"

#include <algorithm>

namespace {

// A linear congruential generator on 32 bits whose 15-bit output comes from bits 16 to 30.
class CHiddenGenerator {
public:
    CHiddenGenerator(uint32_t nState, uint32_t nMultiplier, uint32_t nAddend)
        : m_nState(nState), m_nMultiplier(nMultiplier), m_nAddend(nAddend) {}
    uint32_t Next()
    {
        m_nState = m_nState * m_nMultiplier + m_nAddend;
        return (m_nState >> 16) & 0x7FFF;
    }

private:
    uint32_t m_nState;
    uint32_t m_nMultiplier;
    uint32_t m_nAddend;
};

constexpr uint32_t kTableStart = 0x5A17C0DEu;
constexpr uint32_t kTableSize = 512;
constexpr int kMixRounds = 16;

CHiddenGenerator LowGenerator(uint32_t nState) { return {nState, 214013u, 2531011u}; }
CHiddenGenerator HighGenerator(uint32_t nState) { return {nState, 22695477u, 1u}; }
CHiddenGenerator PlacementGenerator(uint32_t nState) { return {nState, 1103515245u, 12345u}; }

CHiddenGenerator MixGenerator(uint32_t nSeed, EZnDirection direction)
{
    // Each direction starts its schedule from another point of its own generator.
    if (direction == EZnDirection::ClientToServer)
        return {nSeed ^ 0x6A09E667u, 134775813u, 1u};
    return {nSeed ^ 0xBB67AE85u, 69069u, 1013904223u};
}

std::array<uint32_t, kTableSize> BuildTable()
{
    std::array<uint32_t, kTableSize> table{};
    CHiddenGenerator low = LowGenerator(kTableStart);
    CHiddenGenerator high = HighGenerator(kTableStart);
    uint32_t nCount = 0;
    while (nCount < kTableSize) {
        uint32_t nLow = low.Next();
        uint32_t nHigh = high.Next();
        // The maximum with 1 keeps the upper half non-zero: a high draw of 0 and a low draw of 5
        // give 0x00010005. A zero word is therefore never an entry, which ZnRevealValue relies on
        // to tell zero decoys from table decoys.
        uint32_t nEntry = nLow | (std::max<uint32_t>(nHigh, 1) << 16);
        if (std::find(table.begin(), table.begin() + nCount, nEntry) == table.begin() + nCount)
            table[nCount++] = nEntry;
    }
    // The shuffle goes on from where the filling left both generators. Each argument advances its
    // own generator, so the order in which the compiler evaluates them cannot change the table.
    for (int i = 0; i < 2048; ++i)
        std::swap(table[low.Next() % kTableSize], table[high.Next() % kTableSize]);
    return table;
}

} // namespace

const std::array<uint32_t, 512>& ZnHiddenTable()
{
    static const std::array<uint32_t, kTableSize> table = BuildTable();
    return table;
}

bool ZnIsHiddenTableEntry(uint32_t nWord)
{
    const auto& table = ZnHiddenTable();
    // The table is shuffled, not sorted, so the search has to be linear.
    return std::find(table.begin(), table.end(), nWord) != table.end();
}

ZnHiddenWords ZnMixHiddenWords(const ZnHiddenWords& words, uint32_t nSeed, EZnDirection direction)
{
    const auto& table = ZnHiddenTable();
    CHiddenGenerator generator = MixGenerator(nSeed, direction);
    ZnHiddenWords mixed = words;
    for (int nRound = 0; nRound < kMixRounds; ++nRound) {
        for (int i = 0; i < 4; ++i) {
            // The draws depend on seed and direction but not on the words, so a second run hits
            // the same positions with the same entries and cancels the first. The position is
            // drawn in its own statement to fix the order of the two draws.
            uint32_t nPosition = generator.Next() & 3;
            mixed[nPosition] ^= table[generator.Next() % kTableSize];
        }
    }
    return mixed;
}

ZnHiddenWords ZnHideValue(uint32_t nValue, uint32_t nSeed, EZnDirection direction, uint32_t nPlacementSeed)
{
    const auto& table = ZnHiddenTable();
    // With table decoys, a value that is itself an entry would be one of four entries and could
    // not be picked out; among zeros it is the only non-zero word.
    bool bZeroDecoys = ZnIsHiddenTableEntry(nValue);
    CHiddenGenerator placement = PlacementGenerator(nPlacementSeed);
    ZnHiddenWords words{};
    uint32_t nValuePosition = placement.Next() & 3;
    words[nValuePosition] = nValue;
    // The decoys fill the other positions starting at a chosen offset.
    uint32_t nOffset = placement.Next() % 3;
    for (uint32_t i = 0; i < 3; ++i) {
        // The added 1 to 3 never leads back to the value's own position. Value position 2 and
        // offset 1 give positions 0, 1 and 3.
        uint32_t nPosition = (nValuePosition + 1 + (nOffset + i) % 3) & 3;
        words[nPosition] = bZeroDecoys ? 0 : table[placement.Next() % kTableSize];
    }
    return ZnMixHiddenWords(words, nSeed, direction);
}

bool ZnRevealValue(const ZnHiddenWords& words, uint32_t nSeed, EZnDirection direction, uint32_t& nValue)
{
    ZnHiddenWords plain = ZnMixHiddenWords(words, nSeed, direction);
    nValue = 0;
    int nZeros = static_cast<int>(std::count(plain.begin(), plain.end(), 0u));
    // At most one word is non-zero here, so or-ing all four yields it.
    if (nZeros >= 3) {
        for (uint32_t nWord : plain)
            nValue |= nWord;
        return true;
    }
    int nEntries = 0;
    uint32_t nOther = 0;
    for (uint32_t nWord : plain) {
        if (ZnIsHiddenTableEntry(nWord))
            ++nEntries;
        else
            nOther = nWord;
    }
    // A hidden 0 passes this test too: it is one zero beside three entries, so nOther stays 0.
    if (nEntries != 3)
        return false;
    nValue = nOther;
    return true;
}
