/*
 * Turns the gathered texts, aliases and dialogs into file bytes in up to three passes, each
 * through an in-memory archive. BuildBody stores the sections, Build compresses and scrambles that
 * body for the two scrambled versions, and a last pass puts the tag and version in front.
 * WriteFile saves the result.
 */
#include "tools/lib/LanguageFileWriter.h"

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"

#include <fstream>
#include <functional>

namespace {

// Runs fnWrite on an archive over a memory block and returns the bytes written; nMode may add zlib
// compression.
std::string WriteToMemory(const std::function<void(CSArchive&)>& fnWrite, int nMode = STREAM_WRITE)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchive archive;
        // The buffer reports its block through these two addresses, so they are declared outside
        // the archive's scope and read only after Close.
        archive.Attach(new CSBuffer(&pData, &nSize, nMode));
        fnWrite(archive);
        archive.Close();
    }
    std::string strBytes(reinterpret_cast<const char*>(pData), static_cast<size_t>(nSize));
    ThreadFree(pData);
    return strBytes;
}

}  // namespace

std::string CLanguageFileWriter::BuildBody() const
{
    return WriteToMemory([this](CSArchive& archive) {
        archive.WriteI32(static_cast<int32_t>(m_arrTexts.size()));
        for (const auto& text : m_arrTexts) {
            text.first.Write(archive);
            text.second.Write(archive);
        }
        archive.WriteI32(static_cast<int32_t>(m_arrAliases.size()));
        for (const auto& alias : m_arrAliases) {
            alias.first.Write(archive);
            alias.second.Write(archive);
        }
        archive.WriteI32(static_cast<int32_t>(m_arrDialogs.size()));
        for (const auto& dialog : m_arrDialogs) {
            dialog.first.Write(archive);
            // Store gets a copy because the builder's own list is const in here.
            CTranslator::CDialogLines arrLines = dialog.second;
            arrLines.Store(archive);
        }
    });
}

std::string CLanguageFileWriter::Build(int32_t nVersion) const
{
    std::string strBody = BuildBody();
    const bool bScrambled = nVersion == CTranslator::VERSION_SCRAMBLED_1 || nVersion == CTranslator::VERSION_SCRAMBLED_2;
    if (bScrambled) {
        strBody = WriteToMemory(
            [&strBody](CSArchive& archive) { archive.Write(strBody.data(), static_cast<int>(strBody.size())); },
            STREAM_WRITE | StreamZlibLevel(6));
        // Scrambling works in place on the compressed bytes, so it must follow the compression and
        // leaves the length unchanged.
        CTranslator::ScrambleBody(reinterpret_cast<uint8_t*>(strBody.data()), static_cast<int>(strBody.size()), nVersion);
    }
    return WriteToMemory([&](CSArchive& archive) {
        archive.WriteU32(CTranslator::LANGUAGE_TAG);
        archive.WriteI32(nVersion);
        // Only the scrambled forms carry a length word; it counts the compressed bytes, not the
        // plain body.
        if (bScrambled)
            archive.WriteI32(static_cast<int32_t>(strBody.size()));
        archive.Write(strBody.data(), static_cast<int>(strBody.size()));
    });
}

bool CLanguageFileWriter::WriteFile(const std::string& strHostPath, int32_t nVersion) const
{
    const std::string strBytes = Build(nVersion);
    // A failed open leaves the stream failed, so the write does nothing and the result is false.
    // No folders are made here.
    std::ofstream file(strHostPath, std::ios::binary | std::ios::trunc);
    file.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
    return static_cast<bool>(file);
}
