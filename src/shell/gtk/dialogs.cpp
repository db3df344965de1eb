/*
 * Builds the message box shared by the desktop's errors, the window's crash notice and the page's
 * dialogs; showing it, handling its response and destroying it are left to the caller.
 */
#include "shell/gtk/dialogs.h"

namespace emberkeep {

GtkWidget* create_message_dialog(GtkWindow* parent, GtkMessageType type, const std::string& text) {
  const auto flags = static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);
  g_autofree char* valid_text = g_utf8_make_valid(text.c_str(), -1);
  // Passed as an argument, so a percent sign in the text is not read as a format.
  GtkWidget* const dialog = gtk_message_dialog_new(parent, flags, type, GTK_BUTTONS_NONE, "%s", valid_text);
  gtk_window_set_title(GTK_WINDOW(dialog), g_get_application_name());
  if (type == GTK_MESSAGE_QUESTION) gtk_dialog_add_button(GTK_DIALOG(dialog), "취소", GTK_RESPONSE_CANCEL);
  gtk_widget_grab_focus(gtk_dialog_add_button(GTK_DIALOG(dialog), "확인", GTK_RESPONSE_OK));
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  return dialog;
}

}  // namespace emberkeep
