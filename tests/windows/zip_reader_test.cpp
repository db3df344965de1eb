#include "platform/zip_reader.h"

#include <gmock/gmock.h>
#include <zip.h>

#include <array>

#include "platform/windows/wide_text.h"
#include "windows/scratch_folder.h"

// ZIP archives on Windows: written by libzip and read back by the ZIP reader, in a Hangul folder with Hangul
// entry names, as a player's world and mod archives often are.
namespace emberkeep {
namespace {

using testing::ElementsAre;

/// Writes `entries` (name, content) into a new archive at `path`, through libzip's UTF-8 file names.
void write_archive(const Path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* archive = zip_open(windows::utf8_of_path(path).c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  ASSERT_NE(archive, nullptr) << error;
  for (const auto& [name, content] : entries) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << zip_strerror(archive);
  }
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

std::string read_all(ZipEntry& entry) {
  std::string content;
  std::array<char, 7> buffer{};
  for (;;) {
    const Result<std::size_t> count = entry.read(buffer);
    if (!count) return "<" + count.error() + ">";
    if (*count == 0) return content;
    content.append(buffer.data(), *count);
  }
}

TEST(WindowsZip, ReadsBackHangulNamesAndContentFromAHangulFolder) {
  test::ScratchFolder scratch;
  const Path archive = scratch.path() / L"\xc6d4\xb4dc \xbc31\xc5c5.zip";  // "월드 백업.zip"
  const std::string level(5000, 'L');
  write_archive(archive, {{"월드/level.dat", level}, {"월드/설정.txt", "난이도=보통\r\n"}, {"empty", ""}});

  Result<ZipReader> reader = ZipReader::open_file(archive);
  ASSERT_TRUE(reader) << reader.error();
  ASSERT_EQ(reader->entry_count(), 3u);
  std::vector<std::string> names;
  std::vector<std::string> contents;
  for (std::size_t index = 0; index < reader->entry_count(); ++index) {
    Result<ZipEntry> entry = reader->open_entry(index);
    ASSERT_TRUE(entry) << entry.error();
    names.push_back(entry->name());
    contents.push_back(read_all(*entry));
  }
  EXPECT_THAT(names, ElementsAre("월드/level.dat", "월드/설정.txt", "empty"));
  EXPECT_THAT(contents, ElementsAre(level, "난이도=보통\r\n", ""));
}

TEST(WindowsZip, AMissingOrDamagedArchiveFailsWithLibzipsWords) {
  test::ScratchFolder scratch;
  const Result<ZipReader> missing = ZipReader::open_file(scratch.path() / L"\xc5c6\xc74c.zip");  // "없음.zip"
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error(), testing::HasSubstr("No such file"));

  const Path damaged = scratch.path() / L"damaged.zip";
  write_archive(damaged, {{"a.txt", std::string(100, 'a')}});
  ASSERT_TRUE(write_file(damaged, read_file(damaged)->substr(0, 60)));
  EXPECT_FALSE(ZipReader::open_file(damaged));
}

}  // namespace
}  // namespace emberkeep
