#include "commands/http/client.h"

#include "commands/http/service_settings.h"
#include "platform/utf8_path.h"

namespace emberkeep {

Result<HttpClient> build_http_client(HttpLimits limits) {
  return HttpClient::create({.user_agent = "Emberkeep/" EMBERKEEP_VERSION " (" + project_site() + ")",
                             .limits = limits,
                             .extra_ca_file = extra_ca_file().transform(path_from_utf8),
                             .use_proxy_variables = true});
}

}  // namespace emberkeep
