#include "platform/child_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <string_view>

namespace emberkeep {
namespace {

bool environment_locale_is_ascii() {
  // A program that cannot load every category falls back to "C" for all of them.
  const locale_t locale = newlocale(LC_ALL_MASK, "", nullptr);
  if (locale == nullptr) return true;
  const bool is_ascii = std::string_view(nl_langinfo_l(CODESET, locale)) == "ANSI_X3.4-1968";
  freelocale(locale);
  return is_ascii;
}

}  // namespace

Launch with_usable_locale(Launch launch) {
  if (environment_locale_is_ascii()) launch.environment.emplace("LC_ALL", "C.UTF-8");
  return launch;
}

}  // namespace emberkeep
