/*
 * Answers a page's script dialogs with GTK ones without blocking: the signal handler shows the
 * dialog and returns, the response records the answer, and the dialog's destruction releases the
 * waiting page.
 */
#include "shell/gtk/page_dialogs.h"

#include "shell/gtk/dialogs.h"

namespace emberkeep {
namespace {

bool is_question(WebKitScriptDialog* request) {
  return webkit_script_dialog_get_dialog_type(request) == WEBKIT_SCRIPT_DIALOG_CONFIRM;
}

void on_response(GtkWidget* dialog, int response, WebKitScriptDialog* request) {
  // Only a confirm takes an answer. Closing the dialog by its frame gives another response than OK
  // and so counts as a refusal.
  if (is_question(request)) webkit_script_dialog_confirm_set_confirmed(request, response == GTK_RESPONSE_OK);
  gtk_widget_destroy(dialog);
}

/// Lets the page go on, however the dialog went away.
void on_destroy(GtkWidget*, WebKitScriptDialog* request) {
  webkit_script_dialog_close(request);
  webkit_script_dialog_unref(request);
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* request, GtkWindow* parent) {
  const bool is_alert = webkit_script_dialog_get_dialog_type(request) == WEBKIT_SCRIPT_DIALOG_ALERT;
  // FALSE leaves the other kinds, such as a prompt, to WebKit.
  if (!is_alert && !is_question(request)) return FALSE;

  GtkWidget* const dialog = create_message_dialog(parent, is_alert ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
                                                  webkit_script_dialog_get_message(request));
  // Keeps the request alive after this handler returns; `on_destroy` gives the reference back.
  webkit_script_dialog_ref(request);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), request);
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), request);
  gtk_widget_show(dialog);
  return TRUE;
}

}  // namespace

void show_page_dialogs_natively(WebKitWebView* view, GtkWindow* parent) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), parent);
}

}  // namespace emberkeep
