/*
 * Masks text by running four replacements in turn over one string, each pattern being compiled on
 * first use.
 */
#include "commands/diagnostics/masking.h"

#include <re2/re2.h>

namespace emberkeep {

std::string mask_personal_data(std::string text) {
  static LazyRE2 windows_user_folder{R"((?i)([A-Z]:\\Users\\)[^\\\s]+(?:\\\S*)?)"};
  static LazyRE2 linux_user_folder{R"(/home/[^/\s]\S*)"};
  static LazyRE2 ipv4_address{R"(\b(?:\d{1,3}\.){3}\d{1,3}\b)"};
  static LazyRE2 secret_setting{R"((?i)\b(token|secret|password|passwd|api[_-]?key)=\S+)"};

  // `C:\Users\kim\mc\a.jar` becomes `C:\Users\<사용자>\...`: the drive and folder stay, the rest of
  // the path goes.
  RE2::GlobalReplace(&text, *windows_user_folder, R"(\1<사용자>\\...)");
  RE2::GlobalReplace(&text, *linux_user_folder, "/home/<사용자>/...");
  RE2::GlobalReplace(&text, *ipv4_address, "<IP>");
  RE2::GlobalReplace(&text, *secret_setting, R"(\1=<마스킹됨>)");
  return text;
}

}  // namespace emberkeep
