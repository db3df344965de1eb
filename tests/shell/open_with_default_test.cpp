/*
 * Checks what reaches the system's opener and which error text comes back, with a fake opener that
 * records its arguments or exits with a chosen code. The opener runs on its own, so the tests poll
 * for its record or its failure.
 */
#include "platform/open_with_default.h"

#include <gmock/gmock.h>

#include "fixtures/app/fake_opener.h"

namespace emberkeep::test {
namespace {

using testing::HasSubstr;

TEST(OpenWithDefault, HandsOverOnlyAbsolutePathsAndWebAddresses) {
  const Sandbox sandbox;
  const FakeOpener opener(sandbox);
  // The name begins with dashes and holds a space and shell syntax. It is passed as a bare file
  // name below, yet the opener must receive the full path as one unexpanded argument.
  const Path file = sandbox.write("--help $(x).txt", "");

  EXPECT_THAT(error_of(open_path_with_default("missing")), HasSubstr("(os error 2)"));
  EXPECT_FALSE(open_url_with_default("file:///etc/passwd"));
  must(open_path_with_default(file.filename()));
  // Without this wait the second opener could record its argument before the first, and the order
  // checked below would be left to chance.
  ASSERT_TRUE(wait_for([&] { return opener.opened().size() == 1; }));
  must(open_url_with_default("http://127.0.0.1:1/?a=1&b=2"));

  ASSERT_TRUE(wait_for([&] { return opener.opened().size() == 2; }));
  EXPECT_THAT(opener.opened(), testing::ElementsAre(file.string(), "http://127.0.0.1:1/?a=1&b=2"));
}

TEST(OpenWithDefault, ReportsAnOpenerThatFailsOrIsMissing) {
  const Sandbox sandbox;
  const FakeOpener opener(sandbox, 3);
  const Path file = sandbox.write("notes.txt", "");
  // On a loaded machine the opener may fail too late to be noticed.
  const auto fails_with = [](const Result<>& opened, const std::string& text) {
    return error_of(opened) == text;
  };
  EXPECT_TRUE(wait_for([&] {
    return fails_with(open_path_with_default(sandbox.root()),
                      "폴더를 열 프로그램을 찾지 못했습니다: " + sandbox.root().string());
  }));
  EXPECT_TRUE(wait_for([&] {
    return fails_with(open_path_with_default(file), "파일을 열 프로그램을 찾지 못했습니다: " + file.string());
  }));
  // Exit code 3 above is worded as a missing program; another code, such as 4, is named in the
  // text.
  const FakeOpener giving_up(sandbox, 4);
  EXPECT_TRUE(
      wait_for([&] { return error_of(open_path_with_default(sandbox.root())).contains("종료 코드 4"); }));

  // Here xdg-open cannot even be started, which has a text of its own.
  const ScopedVariable search_path("PATH", sandbox.root().string());
  EXPECT_THAT(error_of(open_path_with_default(sandbox.root())), HasSubstr("xdg-open을 실행하지 못했습니다"));
}

}  // namespace
}  // namespace emberkeep::test
