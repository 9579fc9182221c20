/*
 * Turns a 32-bit x86 relocatable ELF object into a script unit image. The builder reads the
 * headers, merges the loaded sections into one code and one data block, patches the relocations in
 * the code, and then finds commands, events, states and parameter tables by their symbol names.
 * Each step relies on what the earlier ones left in the members, so their order is fixed. The
 * blocks are copied into the image last, because relocations and tables are patched in place. A
 * failure can leave the image partly filled.
 */
#include "tools/zco/ZcoConverter.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/ScriptRuntime/ZCAsmGen.h"
#include "gamecore/ZarnoC/ScriptApiTable.h"
#include "tools/lib/ZcoUnitWriter.h"

#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {
// Code starts with this many int3 bytes, so that no entry lies at offset 0 (an absent command).
constexpr uint32_t CODE_PAD = 16;

// Where an object section went: into the code or the data block, at an offset.
struct SPlacement {
    enum EKind { NONE, CODE, DATA } m_eKind = NONE;
    uint32_t m_nOffset = 0;
};

// The section, symbol and name pointers point into the caller's bytes, which the builder does not
// own, so the bytes must outlive it.
class CElfUnitBuilder {
public:
    CElfUnitBuilder(const uint8_t* pBytes, size_t nSize) : m_pBytes(pBytes), m_nSize(nSize) {}

    bool Build(CZCAsmGen& image);

private:
    template <class T> const T* At(uint64_t nOffset, uint64_t nCount = 1) const
    {
        // Gives null unless all nCount items fit. Dividing the room left avoids a product that
        // could overflow: with 100 bytes, offset 60 and 40-byte items, one item fits and two do
        // not.
        if (nOffset > m_nSize || nCount > (m_nSize - nOffset) / sizeof(T))
            return nullptr;
        return reinterpret_cast<const T*>(m_pBytes + nOffset);
    }
    bool ReadHeaders();
    bool PlaceSections();
    bool ApplyRelocations(CZCAsmGen& image);
    bool ApplyOne(const Elf32_Rel& rel, uint32_t nSite, CZCAsmGen& image);
    bool CollectEntries(CZCAsmGen& image);
    // A command's parameter table (zc_table_<n>): its place becomes the command's table and the offsets
    // its rows give from the table's start become offsets in the data block.
    bool PlaceTable(CZCAsmGen& image, int nCommand, uint32_t nOffset);
    const char* SymbolName(const Elf32_Sym& sym) const;
    // The symbol's offset in the code or data block; NONE kind for undefined symbols.
    SPlacement SymbolPlacement(const Elf32_Sym& sym) const;
    uint32_t ReadCode(uint32_t nOffset) const;
    void WriteCode(uint32_t nOffset, uint32_t nValue);

    const uint8_t* m_pBytes;
    size_t m_nSize;
    const Elf32_Shdr* m_pSections = nullptr;
    int m_nSections = 0;
    const Elf32_Sym* m_pSymbols = nullptr;
    int m_nSymbols = 0;
    const char* m_pSymbolNames = nullptr;
    uint32_t m_nSymbolNamesSize = 0;
    const char* m_pSectionNames = nullptr;
    uint32_t m_nSectionNamesSize = 0;
    std::vector<SPlacement> m_arrPlacements;
    std::vector<uint8_t> m_arrCode;
    std::vector<uint8_t> m_arrData;
};

bool Fail(const char* szWhat)
{
    REPORT_ERROR("Object file cannot become a script unit: %s", szWhat);
    return false;
}

// n from "<prefix><n>"; -1 when the name does not have that form.
int IndexAfter(const char* szName, const char* szPrefix)
{
    const size_t nPrefix = std::strlen(szPrefix);
    if (std::strncmp(szName, szPrefix, nPrefix) != 0 || !szName[nPrefix])
        return -1;
    char* pEnd = nullptr;
    const long n = std::strtol(szName + nPrefix, &pEnd, 10);
    // The number must run to the end of the name and stay below 65536: "zc_event_12" gives 12,
    // while "zc_event_12x" gives -1.
    return *pEnd == 0 && n >= 0 && n < 0x10000 ? static_cast<int>(n) : -1;
}

// The native a symbol calls: "zc_native_<n>", or "zc_api_<Owner>_<name>" by its name in the script API
// table (the C header of the table declares those); -1 when the symbol names no native.
int NativeIndexOf(const char* szName)
{
    constexpr char API_PREFIX[] = "zc_api_";
    if (std::strncmp(szName, API_PREFIX, sizeof(API_PREFIX) - 1) != 0)
        return IndexAfter(szName, "zc_native_");
    const std::string strQualified = szName + sizeof(API_PREFIX) - 1;
    // The split is at the first underscore, so later ones belong to the native's name:
    // "zc_api_Foo_Bar_Baz" looks up owner Foo and name Bar_Baz.
    const size_t nSeparator = strQualified.find('_');
    if (nSeparator == std::string::npos)
        return -1;
    return GetScriptApiTable().FindNative(strQualified.substr(0, nSeparator).c_str(),
                                          strQualified.substr(nSeparator + 1).c_str());
}

uint32_t Align(uint32_t nValue, uint32_t nAlign)
{
    // Alignments of 0 and 1 both mean none in ELF. Otherwise the value is rounded up: 18 aligned
    // to 16 gives 33 / 16 * 16 = 32.
    return nAlign > 1 ? (nValue + nAlign - 1) / nAlign * nAlign : nValue;
}

bool CElfUnitBuilder::ReadHeaders()
{
    const auto* pHeader = At<Elf32_Ehdr>(0);
    // The ELF structures are read straight from the bytes, so the class and byte order must match
    // before any other field is used.
    if (!pHeader || std::memcmp(pHeader->e_ident, ELFMAG, SELFMAG) != 0 || pHeader->e_ident[EI_CLASS] != ELFCLASS32 ||
        pHeader->e_ident[EI_DATA] != ELFDATA2LSB || pHeader->e_type != ET_REL || pHeader->e_machine != EM_386)
        return Fail("not a 32-bit x86 relocatable object");
    m_nSections = pHeader->e_shnum;
    m_pSections = At<Elf32_Shdr>(pHeader->e_shoff, m_nSections);
    if (!m_pSections || pHeader->e_shentsize != sizeof(Elf32_Shdr) || pHeader->e_shstrndx >= m_nSections)
        return Fail("bad section table");
    const Elf32_Shdr& names = m_pSections[pHeader->e_shstrndx];
    m_pSectionNames = At<char>(names.sh_offset, names.sh_size);
    m_nSectionNamesSize = names.sh_size;
    for (int i = 0; i < m_nSections; ++i) {
        const Elf32_Shdr& section = m_pSections[i];
        if (section.sh_type != SHT_SYMTAB)
            continue;
        m_nSymbols = static_cast<int>(section.sh_size / sizeof(Elf32_Sym));
        m_pSymbols = At<Elf32_Sym>(section.sh_offset, m_nSymbols);
        if (!m_pSymbols || section.sh_link >= static_cast<uint32_t>(m_nSections))
            return Fail("bad symbol table");
        // The symbol table's sh_link is the index of the string table that holds its names.
        const Elf32_Shdr& strings = m_pSections[section.sh_link];
        m_pSymbolNames = At<char>(strings.sh_offset, strings.sh_size);
        m_nSymbolNamesSize = strings.sh_size;
    }
    if (!m_pSymbols || !m_pSymbolNames || !m_pSectionNames)
        return Fail("no symbol table");
    return true;
}

bool CElfUnitBuilder::PlaceSections()
{
    m_arrPlacements.assign(static_cast<size_t>(m_nSections), SPlacement());
    m_arrCode.assign(CODE_PAD, 0xcc);
    for (int i = 0; i < m_nSections; ++i) {
        const Elf32_Shdr& section = m_pSections[i];
        const char* szName = section.sh_name < m_nSectionNamesSize ? m_pSectionNames + section.sh_name : "";
        // Skipped sections keep the placement NONE. Relocations that patch them are then passed
        // over, and a reference to one of their symbols is treated as a native call, which fails
        // unless the name is a native's.
        if (!(section.sh_flags & SHF_ALLOC) || std::strcmp(szName, ".eh_frame") == 0 ||
            std::strncmp(szName, ".note", 5) == 0 || section.sh_size == 0)
            continue;
        if (section.sh_type != SHT_PROGBITS && section.sh_type != SHT_NOBITS)
            continue;
        const bool bCode = (section.sh_flags & SHF_EXECINSTR) != 0;
        std::vector<uint8_t>& arrTarget = bCode ? m_arrCode : m_arrData;
        const uint32_t nOffset = Align(static_cast<uint32_t>(arrTarget.size()), section.sh_addralign);
        // The size is tested alone first, because a huge one could wrap the 32-bit sum.
        if (section.sh_size > CZCAsmGen::MAX_BLOCK_BYTES || nOffset + section.sh_size > CZCAsmGen::MAX_BLOCK_BYTES)
            return Fail("section too large");
        // The fill also covers the alignment gap: int3 in code, zeros in data. A NOBITS section
        // (.bss) has no bytes in the file, so these zeros are its contents.
        arrTarget.resize(nOffset + section.sh_size, bCode ? 0xcc : 0);
        if (section.sh_type == SHT_PROGBITS) {
            const uint8_t* pBytes = At<uint8_t>(section.sh_offset, section.sh_size);
            if (!pBytes)
                return Fail("section outside the file");
            std::memcpy(arrTarget.data() + nOffset, pBytes, section.sh_size);
        }
        m_arrPlacements[static_cast<size_t>(i)] = {bCode ? SPlacement::CODE : SPlacement::DATA, nOffset};
    }
    return true;
}

const char* CElfUnitBuilder::SymbolName(const Elf32_Sym& sym) const
{
    // Section symbols usually carry no name of their own, so the section's name stands in for
    // error messages and lookups.
    if (ELF32_ST_TYPE(sym.st_info) == STT_SECTION && sym.st_shndx < m_nSections)
        return m_pSections[sym.st_shndx].sh_name < m_nSectionNamesSize
                   ? m_pSectionNames + m_pSections[sym.st_shndx].sh_name
                   : "";
    // A name must end inside the string table; otherwise it counts as empty, and string functions
    // never run past the table.
    if (sym.st_name >= m_nSymbolNamesSize || !std::memchr(m_pSymbolNames + sym.st_name, 0, m_nSymbolNamesSize - sym.st_name))
        return "";
    return m_pSymbolNames + sym.st_name;
}

SPlacement CElfUnitBuilder::SymbolPlacement(const Elf32_Sym& sym) const
{
    // Reserved indexes, such as those of absolute and common symbols, normally lie above the
    // section count and so come back as NONE too.
    if (sym.st_shndx == SHN_UNDEF || sym.st_shndx >= m_nSections)
        return {};
    SPlacement placement = m_arrPlacements[sym.st_shndx];
    // In a relocatable object st_value counts from the section's start: a section placed at 32 and
    // a value of 8 give 40.
    placement.m_nOffset += sym.st_value;
    return placement;
}

uint32_t CElfUnitBuilder::ReadCode(uint32_t nOffset) const
{
    uint32_t nValue = 0;
    // Copied bytewise because an operand inside an instruction need not be aligned. The caller has
    // to check that four bytes are there, as ApplyOne does.
    std::memcpy(&nValue, m_arrCode.data() + nOffset, 4);
    return nValue;
}

void CElfUnitBuilder::WriteCode(uint32_t nOffset, uint32_t nValue)
{
    std::memcpy(m_arrCode.data() + nOffset, &nValue, 4);
}

bool CElfUnitBuilder::ApplyOne(const Elf32_Rel& rel, uint32_t nSite, CZCAsmGen& image)
{
    const uint32_t nSymbol = ELF32_R_SYM(rel.r_info);
    const uint32_t nType = ELF32_R_TYPE(rel.r_info);
    // The sum is taken in 64 bits so that a site near the top of the 32-bit range cannot wrap past
    // the check.
    if (nSymbol >= static_cast<uint32_t>(m_nSymbols) || static_cast<uint64_t>(nSite) + 4 > m_arrCode.size())
        return Fail("relocation outside its section");
    const Elf32_Sym& sym = m_pSymbols[nSymbol];
    const SPlacement target = SymbolPlacement(sym);
    const bool bRelative = nType == R_386_PC32 || nType == R_386_PLT32;
    if (target.m_eKind == SPlacement::NONE) {
        const int nNative = NativeIndexOf(SymbolName(sym));
        // The byte before the operand must be a call (0xe8) or a jump (0xe9, as in a tail call).
        // Taking a native's address in any other way is refused.
        const uint8_t nOpcode = nSite > 0 ? m_arrCode[nSite - 1] : 0;
        if (nNative < 0 || !bRelative || (nOpcode != 0xe8 && nOpcode != 0xe9)) {
            REPORT_ERROR("Script unit object refers to \"%s\", which is no native call", SymbolName(sym));
            return false;
        }
        // The image records which native belongs at this operand; the operand itself is cleared,
        // which also drops the addend stored there.
        image.GetFunctions().Add({nSite, static_cast<uint32_t>(nNative)});
        WriteCode(nSite, 0);
        return true;
    }
    // REL entries have no addend field; the addend is the value already stored at the site, so it
    // must be read before the site is overwritten.
    const uint32_t nAddend = ReadCode(nSite);
    if (target.m_eKind == SPlacement::CODE && bRelative) {
        // Both ends lie in the one code block, so the distance is final and needs no entry in the
        // image. For a function at 64, an operand at 36 and an addend of -4 the result is 24;
        // counted from the next instruction at 40, that reaches 64.
        WriteCode(nSite, target.m_nOffset + nAddend - nSite);
        return true;
    }
    if (target.m_eKind == SPlacement::DATA && nType == R_386_32) {
        // The operand becomes an offset in the data block. The block's address is not known here,
        // so the site is listed in the image's relocations.
        WriteCode(nSite, target.m_nOffset + nAddend);
        image.GetRelocations().Add(nSite);
        return true;
    }
    // What ends here includes the absolute address of a function, as in a function pointer, and a
    // relative reference to data.
    REPORT_ERROR("Script unit object: unsupported reference to \"%s\" (type %u)", SymbolName(sym), nType);
    return false;
}

bool CElfUnitBuilder::ApplyRelocations(CZCAsmGen& image)
{
    for (int i = 0; i < m_nSections; ++i) {
        const Elf32_Shdr& section = m_pSections[i];
        // ApplyOne takes addends from the code bytes, so entries that carry their own cannot be
        // used.
        if (section.sh_type == SHT_RELA)
            return Fail("relocations with addends");
        if (section.sh_type != SHT_REL || section.sh_info >= static_cast<uint32_t>(m_nSections))
            continue;
        // sh_info names the section being patched, and r_offset counts from that section's start,
        // hence the sum passed to ApplyOne.
        const SPlacement target = m_arrPlacements[section.sh_info];
        if (target.m_eKind == SPlacement::NONE)
            continue;
        if (target.m_eKind == SPlacement::DATA)
            return Fail("data that holds addresses (pointer tables, jump tables)");
        const int nCount = static_cast<int>(section.sh_size / sizeof(Elf32_Rel));
        const auto* pRels = At<Elf32_Rel>(section.sh_offset, nCount);
        if (!pRels)
            return Fail("relocations outside the file");
        for (int r = 0; r < nCount; ++r) {
            if (!ApplyOne(pRels[r], target.m_nOffset + pRels[r].r_offset, image))
                return false;
        }
    }
    return true;
}

bool CElfUnitBuilder::CollectEntries(CZCAsmGen& image)
{
    // The maps are ordered by number, so the last key gives the array size and states come out in
    // ascending order. If a number occurs twice, the later symbol wins.
    std::map<int, uint32_t> mapCommands, mapEvents, mapStates, mapTables;
    bool bHasSize = false;
    for (int i = 0; i < m_nSymbols; ++i) {
        const Elf32_Sym& sym = m_pSymbols[i];
        const char* szName = SymbolName(sym);
        const SPlacement where = SymbolPlacement(sym);
        if (std::strcmp(szName, "zc_instance_size") == 0 && where.m_eKind == SPlacement::DATA &&
            where.m_nOffset + 4 <= m_arrData.size()) {
            // The size is the variable's initial value, read from the data block, so it must be
            // defined in the unit and not merely declared.
            int32_t nSize = 0;
            std::memcpy(&nSize, m_arrData.data() + where.m_nOffset, 4);
            image.SetInstanceSize(nSize);
            bHasSize = true;
            continue;
        }
        if (const int nTable = IndexAfter(szName, "zc_table_"); nTable >= 0 && where.m_eKind == SPlacement::DATA) {
            mapTables[nTable] = where.m_nOffset;
            continue;
        }
        if (ELF32_ST_TYPE(sym.st_info) != STT_FUNC || where.m_eKind != SPlacement::CODE)
            continue;
        const struct {
            const char* szPrefix;
            std::map<int, uint32_t>* pMap;
        } kinds[] = {{"zc_command_", &mapCommands}, {"zc_event_", &mapEvents}, {"zc_state_", &mapStates}};
        for (const auto& kind : kinds) {
            const int nIndex = IndexAfter(szName, kind.szPrefix);
            if (nIndex >= 0)
                (*kind.pMap)[nIndex] = where.m_nOffset;
        }
    }
    if (!bHasSize)
        return Fail("no zc_instance_size");
    // Commands may have gaps: 0 and 3 give four slots, and 1 and 2 stay as SetSize leaves them.
    const int nCommands = mapCommands.empty() ? 0 : mapCommands.rbegin()->first + 1;
    image.GetCommands().SetSize(nCommands);
    for (const auto& [nIndex, nEntry] : mapCommands)
        image.GetCommands()[nIndex].m_nEntry = nEntry;
    // Tables wait until the commands are sized, because PlaceTable checks the command number
    // against that array and writes into it.
    for (const auto& [nIndex, nOffset] : mapTables)
        if (!PlaceTable(image, nIndex, nOffset))
            return false;
    const int nEvents = mapEvents.empty() ? 0 : mapEvents.rbegin()->first + 1;
    image.GetEvents().SetSize(nEvents);
    for (const auto& [nIndex, nEntry] : mapEvents)
        image.GetEvents()[nIndex].m_nEntry = nEntry;
    // Every state exists: a gap would be a state that runs the padding.
    int nExpected = 0;
    for (const auto& [nIndex, nEntry] : mapStates) {
        // States 0 and 2 fail here, since 2 is met where 1 is expected.
        if (nIndex != nExpected++)
            return Fail("state numbers have a gap");
        image.GetStates().Add({nEntry});
    }
    return true;
}

bool CElfUnitBuilder::PlaceTable(CZCAsmGen& image, int nCommand, uint32_t nOffset)
{
    // Header: row count, selector, two values; then rows of three words (value offset, text offset, 0).
    constexpr uint32_t HEADER_BYTES = 16, ROW_BYTES = 12;
    if (nCommand >= image.GetCommands().GetSize())
        return Fail("a parameter table of a command the unit does not have");
    uint32_t nRows = 0;
    if (uint64_t(nOffset) + HEADER_BYTES > m_arrData.size())
        return Fail("a parameter table outside the data");
    std::memcpy(&nRows, m_arrData.data() + nOffset, 4);
    // A table of no rows and no selector has one fixed row.
    const uint32_t nStored = nRows == 0 ? 1 : nRows;
    // Counted in 64 bits, so a huge row count cannot wrap past the check. Two rows need 16 + 2 *
    // 12 = 40 bytes from the table's start.
    if (uint64_t(nOffset) + HEADER_BYTES + uint64_t(nStored) * ROW_BYTES > m_arrData.size())
        return Fail("a parameter table's rows outside the data");
    // Data may not hold relocated addresses, so a table gives offsets from its own start. Only the
    // first two words of a row are moved: in a table at 64, a value offset of 40 becomes 104. This
    // must happen once per table, as a second pass would add the start again.
    for (uint32_t nRow = 0; nRow < nStored; ++nRow)
        for (uint32_t nWord = 0; nWord < 2; ++nWord) {
            uint8_t* pWord = m_arrData.data() + nOffset + HEADER_BYTES + nRow * ROW_BYTES + nWord * 4;
            uint32_t nValue = 0;
            std::memcpy(&nValue, pWord, 4);
            nValue += nOffset;
            std::memcpy(pWord, &nValue, 4);
        }
    image.GetCommands()[nCommand].m_nParamTable = nOffset;
    return true;
}

bool CElfUnitBuilder::Build(CZCAsmGen& image)
{
    image.Clear();
    // The chain stops at the first step that fails; the image receives no code or data block in
    // that case.
    if (!ReadHeaders() || !PlaceSections() || !ApplyRelocations(image) || !CollectEntries(image))
        return false;
    if (!image.GetCode().Append(m_arrCode.data(), static_cast<int>(m_arrCode.size())))
        return false;
    image.GetDataBlock().SetSize(static_cast<int>(m_arrData.size()));
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!m_arrData.empty())
        std::memcpy(image.GetDataBlock().GetData(), m_arrData.data(), m_arrData.size());
    return true;
}
}  // namespace

bool ConvertObjectToUnit(const uint8_t* pObject, size_t nSize, CZCAsmGen& image)
{
    return CElfUnitBuilder(pObject, nSize).Build(image);
}

bool ConvertObjectFileToZco(const char* szObjectPath, const char* szZcoPath, const SGuid& guid, int32_t nScriptKind)
{
    std::ifstream file(szObjectPath, std::ios::binary);
    if (!file) {
        REPORT_ERROR("Cannot open the object file %s", szObjectPath);
        return false;
    }
    const std::vector<uint8_t> arrBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CZCAsmGen image;
    // The unit is written only after a successful conversion, so a bad object leaves an existing
    // output file as it was.
    return ConvertObjectToUnit(arrBytes.data(), arrBytes.size(), image) &&
           WriteZcoUnit(szZcoPath, image, guid, nScriptKind);
}
