/*
 * Reports how this build gets its updates and opens the page where a user downloads one by hand.
 * Both use the same page address.
 */
#include "commands/app_update/update_environment.h"

#include "commands/http/service_settings.h"
#include "commands/models/text.h"
#include "platform/open_with_default.h"

namespace emberkeep {
namespace {

std::string download_page() {
  return project_site() + "#download";
}

}  // namespace

AppUpdateEnvironment get_app_update_environment(const AppHandle& app) {
  // Only the signature field depends on the configuration; a blank key counts as none. The site
  // address must end with a slash, because the path is appended as it is.
  return {.distribution_mode = "portable",
          .can_install_updates = false,
          .signature_configured = !is_blank(app.config().updater.pubkey),
          .update_endpoint = project_site() + "updates/stable/latest.json",
          .download_page = download_page()};
}

Result<> open_app_download_page() {
  const Result<> opened = open_url_with_default(download_page());
  if (!opened) return fail("다운로드 페이지를 열지 못했습니다: " + opened.error());
  return {};
}

}  // namespace emberkeep
