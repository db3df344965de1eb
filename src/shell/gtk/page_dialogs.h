#pragma once

#include <webkit2/webkit2.h>

namespace emberkeep {

/// Shows the page's `confirm` and `alert` as Korean dialogs over `parent`, in place of WebKit's own, which
/// are headed by the page's address. The main loop keeps running while one is open.
void show_page_dialogs_natively(WebKitWebView* view, GtkWindow* parent);

}  // namespace emberkeep
