#pragma once

#include <gtk/gtk.h>

#include <string>

namespace emberkeep {

/// A modal dialog, not yet shown, with `text` and the button "확인" (GTK_RESPONSE_OK); a question also has
/// "취소". `parent` may be null.
[[nodiscard]] GtkWidget* create_message_dialog(GtkWindow* parent, GtkMessageType type,
                                               const std::string& text);

}  // namespace emberkeep
