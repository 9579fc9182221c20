#pragma once
// A file of the file system (a loose file or an archive entry) read at positions, for the platform
// layers that read their files through an IDataSource (sound banks, films).
#include "enginecore/ResourceSystem/WDFile.h"
#include "platform/io/DataSource.h"

#include <memory>

class CWdFileDataSource : public IDataSource {
public:
    // Opens szName for reading; null when it does not open or its size is unknown.
    static std::unique_ptr<CWdFileDataSource> Open(const char* szName);

    int64_t GetSize() const override { return m_file.GetDataSize(); }
    // -1 for an offset outside the file.
    int ReadAt(int64_t nOffset, void* pBuffer, int nCount) override;

private:
    CSWDFile m_file;
};
