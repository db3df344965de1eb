/** Asks a yes/no question in a modal dialog and answers whether the user agreed. */
export function askYesNo(question: string): boolean {
  return window.confirm(question);
}
