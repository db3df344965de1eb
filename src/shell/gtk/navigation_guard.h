#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace emberkeep {

/// Keeps the top frame of `view` on `origin` and its other frames on loopback pages, and opens no second
/// window: links that lead elsewhere go to the default browser. `origin` must outlive the view.
void guard_navigation(WebKitWebView* view, const std::string& origin);

}  // namespace emberkeep
