#include "shell/gtk/gtk_desktop.h"

/// What the executable looks up after loading the module. The caller owns the result; null when there is
/// no display.
extern "C" __attribute__((visibility("default"))) emberkeep::Desktop* emberkeep_connect_to_desktop(
    const char* application_name) {
  return emberkeep::connect_to_desktop(application_name).release();
}
