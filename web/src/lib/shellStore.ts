/**
 * What the application shell keeps for its pages while they are not shown: the operations under way, values
 * that a page wants back when it returns, and the way to the shell's notice bar. It lives as long as the page
 * is loaded, outside React, so that leaving a page loses none of it.
 */

interface Operation {
  scope: string;
  key: string;
}

type Listener = () => void;

let operations: readonly Operation[] = [];
const keptValues = new Map<string, unknown>();
const listeners = new Set<Listener>();
let noticeSink: ((text: string) => void) | null = null;

function changed() {
  for (const listener of [...listeners]) listener();
}

export function subscribe(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Every operation under way, of every page. A new array after each change, the same one in between. */
export function operationsUnderWay(): readonly Operation[] {
  return operations;
}

/** Marks an operation of the page `scope` as under way; the returned function ends it (once). */
export function beginOperation(scope: string, key: string): () => void {
  const operation = { scope, key };
  operations = [...operations, operation];
  changed();
  return () => {
    if (!operations.includes(operation)) return;
    operations = operations.filter((other) => other !== operation);
    changed();
  };
}

/** The value kept under `key`, or `initial` when none is. */
export function keptValue<T>(key: string, initial: T): T {
  return keptValues.has(key) ? (keptValues.get(key) as T) : initial;
}

export function keepValue(key: string, value: unknown): void {
  if (keptValues.get(key) === value && keptValues.has(key)) return;
  keptValues.set(key, value);
  changed();
}

/** Where `tellShell` sends its texts: the shell's notice bar. Gives the function that takes it back. */
export function setNoticeSink(sink: (text: string) => void): () => void {
  noticeSink = sink;
  return () => {
    if (noticeSink === sink) noticeSink = null;
  };
}

/** Shows a text in the shell's notice bar, whichever page is shown. */
export function tellShell(text: string): void {
  noticeSink?.(text);
}
