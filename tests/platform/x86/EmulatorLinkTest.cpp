// The emulator's library exports a crc32 of its own. Every program that links the platform layer must
// still reach zlib's, from its own code and through the dynamic linker (as libpng looks it up).
#include <dlfcn.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string LibraryOf(const void* pAddress)
{
    Dl_info info{};
    return dladdr(pAddress, &info) && info.dli_fname ? info.dli_fname : "";
}

TEST(EmulatorLink, Crc32IsZlibsForTheProgramAndItsLibraries)
{
    const std::string strCalled = LibraryOf(reinterpret_cast<const void*>(&crc32));
    const std::string strLookedUp = LibraryOf(dlsym(RTLD_DEFAULT, "crc32"));
    EXPECT_NE(strCalled.find("libz.so"), std::string::npos) << strCalled;
    EXPECT_NE(strLookedUp.find("libz.so"), std::string::npos) << strLookedUp;
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>("123456789"), 9), 0xCBF43926u);
}

} // namespace
