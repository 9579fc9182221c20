#pragma once
// Builds language files (.lan) for tests, benchmarks and the demo data: texts, aliases and
// conversations written with the translator's own stored forms and scrambling, so what this writes is
// exactly what CTranslator reads.
#include "enginecore/Misc/Translator.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CLanguageFileWriter {
public:
    void AddText(const char* szKey, const char16_t* szText) { m_arrTexts.emplace_back(szKey, szText); }
    void AddAlias(const char* szKey, const char* szSourceKey) { m_arrAliases.emplace_back(szKey, szSourceKey); }
    void AddDialog(const char* szName, const CTranslator::CDialogLines& arrLines)
    {
        m_arrDialogs.emplace_back(szName, arrLines);
    }

    // The three sections: texts, aliases, conversations.
    std::string BuildBody() const;
    // The whole file: tag, version, then the body as it is (version 3) or scrambled and compressed
    // (0x101, 0x202). Any other version is written with a plain body, to test that readers refuse it.
    std::string Build(int32_t nVersion = CTranslator::VERSION_PLAIN) const;
    // Writes Build's bytes to a host file. False on failure.
    bool WriteFile(const std::string& strHostPath, int32_t nVersion = CTranslator::VERSION_PLAIN) const;

private:
    std::vector<std::pair<CSStringA, CSStringW>> m_arrTexts;
    std::vector<std::pair<CSStringA, CSStringA>> m_arrAliases;
    std::vector<std::pair<CSStringA, CTranslator::CDialogLines>> m_arrDialogs;
};
