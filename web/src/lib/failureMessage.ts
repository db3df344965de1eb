/** The text to show for a failure: its own message, or `fallback` when it carries none. */
export function failureMessage(failure: unknown, fallback = ""): string {
  const message = failure instanceof Error ? failure.message : failure;
  return typeof message === "string" && message !== "" ? message : fallback;
}
