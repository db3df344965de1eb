/*
 * Checks the built program as a file on disk, without running it. One test reads the raw bytes
 * into memory and follows the PE headers from the DOS header to the load configuration, turning
 * the loader's addresses into file offsets through the section table. The other lets Windows map
 * the file as data and asks the resource and version functions for what it carries. Both take the
 * path from emberkeep_program() and share no other state.
 */
#include <gmock/gmock.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "windows/support/emberkeep_program.h"

// emberkeep.exe as Windows sees the file: a desktop program, with the resources that Explorer, the loader
// and the dialogs read, and a load configuration that keeps its own imports to System32.
namespace emberkeep::test {
namespace {

using ::testing::HasSubstr;

/// The file's headers, read as the loader reads them.
class ImageFile {
 public:
  // A file that cannot be opened leaves the buffer empty, so headers() gives null and the test
  // stops at its first assertion.
  explicit ImageFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(stream), {});
  }

  [[nodiscard]] const IMAGE_NT_HEADERS64* headers() const {
    if (bytes_.size() < sizeof(IMAGE_DOS_HEADER)) return nullptr;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
    if (static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64) > bytes_.size()) return nullptr;
    return reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes_.data() + dos->e_lfanew);
  }

  /// The bytes at `rva`, none when no section holds `size` of them there.
  [[nodiscard]] const char* at(DWORD rva, size_t size) const {
    // Needs a file for which headers() is not null: the result is used here without another check.
    const IMAGE_NT_HEADERS64* nt = headers();
    const auto* section = IMAGE_FIRST_SECTION(nt);
    for (WORD index = 0; index < nt->FileHeader.NumberOfSections; ++index, ++section) {
      // The bound is the size of the section's data in the file, since a section's zero-filled
      // tail in memory has no bytes here to point to.
      if (rva >= section->VirtualAddress && rva + size <= section->VirtualAddress + section->SizeOfRawData) {
        // With a section at address 0x3000 whose data starts at file offset 0x2400, rva 0x3010
        // gives 0x2410.
        const size_t offset = section->PointerToRawData + (rva - section->VirtualAddress);
        return offset + size <= bytes_.size() ? bytes_.data() + offset : nullptr;
      }
    }
    return nullptr;
  }

 private:
  // Unchanged after the constructor; headers() and at() return pointers into it, valid only while
  // this object lives.
  std::vector<char> bytes_;
};

/// One string of the version information's Korean, Unicode block.
std::wstring version_string(const std::vector<char>& information, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\041204B0\\") + name;
  // The value found lies inside `information`, so it is copied out; a missing name gives an empty
  // string, which fails the caller's comparison.
  if (!::VerQueryValueW(information.data(), path.c_str(), &value, &length) || length == 0) return {};
  return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(WindowsExecutable, IsADesktopProgramWhoseImportsComeFromSystem32) {
  const ImageFile image(emberkeep_program());
  const IMAGE_NT_HEADERS64* headers = image.headers();
  ASSERT_NE(headers, nullptr);
  EXPECT_EQ(headers->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI)
      << "a double-click opens no console";

  const IMAGE_DATA_DIRECTORY entry = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG];
  ASSERT_NE(entry.VirtualAddress, 0u) << "the loader reads a load configuration";
  const char* configuration = image.at(entry.VirtualAddress, sizeof(IMAGE_LOAD_CONFIG_DIRECTORY64));
  ASSERT_NE(configuration, nullptr);
  // Copied rather than cast, because an offset into a char buffer promises no alignment for the
  // structure.
  IMAGE_LOAD_CONFIG_DIRECTORY64 read{};
  std::memcpy(&read, configuration, sizeof(read));
  EXPECT_EQ(read.Size, entry.Size);
  // DependentLoadFlags, which this header still calls Reserved1.
  EXPECT_EQ(read.Reserved1, LOAD_LIBRARY_SEARCH_SYSTEM32) << "bcrypt.dll beside it is not loaded";
}

TEST(WindowsExecutable, CarriesItsManifestIconAndVersion) {
  const std::filesystem::path program = emberkeep_program();
  // Mapped as data and image resource, the program runs none of its code, yet the resource
  // functions can search it.
  const HMODULE module =
      ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  const HRSRC manifest_resource = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(manifest_resource, nullptr) << "RT_MANIFEST 1, which the loader applies";
  // Resource data has no terminating zero, so its length comes from SizeofResource.
  const std::string manifest(
      static_cast<const char*>(::LockResource(::LoadResource(module, manifest_resource))),
      ::SizeofResource(module, manifest_resource));
  EXPECT_THAT(manifest, HasSubstr("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")) << "Windows 10 and 11";
  EXPECT_THAT(manifest, HasSubstr(">true</longPathAware>"));
  EXPECT_THAT(manifest, HasSubstr(">PerMonitorV2"));
  EXPECT_THAT(manifest, HasSubstr("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
  EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr) << "RT_GROUP_ICON";
  // Loaded without LR_SHARED, the icon belongs to the test and has to be destroyed.
  const HICON icon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
  EXPECT_NE(icon, nullptr);
  if (icon != nullptr) ::DestroyIcon(icon);
  ::FreeLibrary(module);

  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> information(size);
  ASSERT_TRUE(::GetFileVersionInfoW(program.c_str(), 0, size, information.data()));
  EXPECT_EQ(version_string(information, L"CompanyName"), L"Emberkeep");
  EXPECT_EQ(version_string(information, L"ProductName"), L"Emberkeep");
  // The empty wide literal joins the macro's narrow one at compile time, making the whole text
  // wide.
  EXPECT_EQ(version_string(information, L"FileVersion"), L"" EMBERKEEP_FILE_VERSION);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(information.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // The major number fills the high 16 bits and the minor the low ones: 2.5 would be 0x00020005.
  EXPECT_EQ(fixed->dwFileVersionMS, (EMBERKEEP_VERSION_MAJOR << 16) | EMBERKEEP_VERSION_MINOR);
}

}  // namespace
}  // namespace emberkeep::test
