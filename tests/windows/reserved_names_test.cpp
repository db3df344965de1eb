#include <gmock/gmock.h>

#include <string>

#include "commands/storage/names.h"

// Names that Windows 10 takes for a device ("LPT1.txt" is the printer port, whatever the extension): a file
// or folder by such a name cannot be made, so the name is refused in words rather than by the system's
// "os error 2".
namespace emberkeep {
namespace {

using ::testing::HasSubstr;

TEST(WindowsReservedNames, AreRefusedInKoreanAsFileAndServerNames) {
  for (const char* reserved : {"CON", "con.jar", "LPT1.txt", "lpt9.jar", "COM1.tar.gz", "nul .jar", "Aux"}) {
    const Result<std::string> refused = safe_file_name(reserved, "플러그인");
    ASSERT_FALSE(refused) << reserved;
    EXPECT_THAT(refused.error(), HasSubstr("플러그인 이름에 Windows 예약 이름")) << reserved;
    EXPECT_FALSE(require_jar_file_name(std::string(reserved) + ".jar")) << reserved;
  }
  for (const char* allowed : {"CONSOLE.jar", "LPT10.jar", "COM0.jar", "my-con.jar", "lpt.jar", "con_server"}) {
    const Result<std::string> accepted = safe_file_name(allowed, "플러그인");
    EXPECT_TRUE(accepted) << allowed << ": " << accepted.error();
  }

  const Result<> server = check_server_name("LPT1.txt");
  ASSERT_FALSE(server);
  EXPECT_THAT(server.error(), HasSubstr("서버 이름에 Windows 예약 이름"));
  EXPECT_TRUE(check_server_name("con")) << "its folder is con_server";
  EXPECT_TRUE(check_server_name("Minecraft 서버"));
}

}  // namespace
}  // namespace emberkeep
