/** Puts a text on the clipboard when the webview offers one; otherwise nothing happens. */
export function copyText(text: string): void {
  navigator.clipboard?.writeText(text).catch(() => undefined);
}
