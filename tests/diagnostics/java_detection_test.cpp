/*
 * Creates folders that look like Java installations, with a small script as bin/java, and checks
 * which paths `detect_java_versions` lists and in what order. Candidates come from JAVA_HOME, the
 * given search roots and the search path, and one program reached in several ways must appear
 * once.
 */
#include "commands/server/java_detection.h"

#include <gmock/gmock.h>

#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

class JavaDetection : public testing::Test {
 protected:
  // The script writes its version line to the error output, where `java -version` writes it too.
  // `home` is relative to the sandbox, and the returned path is what the tests expect in the list.
  std::string add_jdk(const Path& home, const std::string& version) const {
    return sandbox.write_script(home / "bin/java", "echo 'openjdk version \"" + version + "\"' >&2");
  }

  std::vector<std::string> detected_paths() const {
    std::vector<std::string> paths;
    // "missing" is never created, so every test also covers a search root that does not exist.
    for (const JavaInstall& install :
         detect_java_versions({sandbox.path("jvm"), sandbox.path("missing"), sandbox.path("opt")})) {
      paths.push_back(install.path);
    }
    return paths;
  }

  // Must stay the first member, because the initialiser of `search_path` uses it.
  Sandbox sandbox;
  // Only a sandbox folder is on the search path and JAVA_HOME is unset, so a Java installed on the
  // machine cannot show up in the results.
  ScopedVariable search_path{"PATH", sandbox.path("opt/default/bin").string()};
  ScopedVariable no_java_home{"JAVA_HOME", std::nullopt};
};

// 1.8.0_392 counts as 8. The three 17s are equal whatever their minor version, so they keep the
// order JAVA_HOME, "jvm", "opt": 17.0.1 comes before 17.0.9.
TEST_F(JavaDetection, SortsByMajorVersionAndKeepsTheSearchOrderAmongEquals) {
  const std::string eight = add_jdk("jvm/eight", "1.8.0_392");
  const std::string seventeen = add_jdk("jvm/seventeen", "17.0.9");
  const std::string on_path = add_jdk("opt/default", "17.0.2");
  const std::string twenty_one = add_jdk("opt/new", "21.0.2");
  const std::string in_home = add_jdk("elsewhere", "17.0.1");
  const ScopedVariable java_home("JAVA_HOME", sandbox.path("elsewhere").string());

  // The search path's java is the one below "opt/default", a search root's subfolder: listed by that path.
  EXPECT_THAT(detected_paths(), testing::ElementsAre(twenty_one, in_home, seventeen, on_path, eight));
}

TEST_F(JavaDetection, ListsTheSearchPathsJavaOnceWhereverItsLinksLead) {
  // As a distribution installs it: bin/java -> alternatives/java -> jvm/java-17/bin/java.
  const std::string program = add_jdk("jvm/java-17", "17.0.9");
  must(create_folders(sandbox.path("alternatives")));
  std::filesystem::create_symlink(program, sandbox.path("alternatives/java"));
  must(create_folders(sandbox.path("bin")));
  std::filesystem::create_symlink(sandbox.path("alternatives/java"), sandbox.path("bin/java"));
  const ScopedVariable linked_path("PATH", sandbox.path("bin").string());
  EXPECT_THAT(detected_paths(), testing::ElementsAre(program));

  // One that leads to no listed installation keeps its bare name.
  const std::string other = add_jdk("elsewhere", "11");
  std::filesystem::remove(sandbox.path("bin/java"));
  std::filesystem::create_symlink(other, sandbox.path("bin/java"));
  EXPECT_THAT(detected_paths(), testing::ElementsAre(program, "java"));
}

TEST_F(JavaDetection, ListsAJavaHomeBelowASearchRootOnce) {
  const std::string program = add_jdk("jvm/only", "17");
  // The trailing slash must not make the same folder look like another one.
  const ScopedVariable java_home("JAVA_HOME", sandbox.path("jvm/only/").string());
  EXPECT_THAT(detected_paths(), testing::ElementsAre(program));
}

TEST_F(JavaDetection, ListsAnInstallationOnceWhateverLinksLeadToIt) {
  const std::string program = add_jdk("jvm/java-17", "17");
  add_jdk("elsewhere", "11");
  // By name, the first two links sort before "java-17" and the third after it. The real folder
  // must be the one listed, whether it is met before or after its links.
  for (const char* link : {"jvm/default-java", "jvm/java-1.17.0", "jvm/zz-alias", "opt/default"}) {
    must(create_folders(sandbox.path(link).parent_path()));
    std::filesystem::create_directory_symlink(sandbox.path("jvm/java-17"), sandbox.path(link));
  }
  // This link's target lies outside the search roots, so the installation is listed by the link's
  // path.
  std::filesystem::create_directory_symlink(sandbox.path("elsewhere"), sandbox.path("jvm/linked"));

  // The search path's java, below the link "opt/default", is the same program too.
  EXPECT_THAT(detected_paths(), testing::ElementsAre(program, sandbox.path("jvm/linked/bin/java").string()));
}

// In order: a folder in the program's place, a file that may not be executed, a plain file among
// the installations, and a script that runs but prints no version.
TEST_F(JavaDetection, LeavesOutWhatDoesNotAnswerLikeJava) {
  sandbox.write("jvm/folder/bin/java/file", "");
  sandbox.write("jvm/not-executable/bin/java", "");
  sandbox.write("jvm/README", "");
  sandbox.write_script("opt/broken/bin/java", "echo no version here");
  EXPECT_THAT(detected_paths(), testing::IsEmpty());
}

}  // namespace
}  // namespace emberkeep::test
