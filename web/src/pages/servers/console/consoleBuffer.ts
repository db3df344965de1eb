/** How many lines the console keeps, and how many it reads from the log file when it opens. */
export const MAX_CONSOLE_LINES = 800;

/** A line on screen. Its id never changes, so a line that stays is not rendered again. */
export interface ConsoleEntry {
  id: number;
  text: string;
}

/**
 * Joins the tail of the console log with the lines that were received live while it was read.
 * The read races with the events, so the live lines may be in the tail wholly, partly or not at
 * all; the result has each of them once.
 */
export function joinTailAndLive(tail: readonly string[], live: readonly string[]): string[] {
  for (let start = 0; start < tail.length; start++) {
    const overlap = tail.slice(start, start + live.length);
    if (overlap.every((text, index) => text === live[index])) {
      return [...tail, ...live.slice(overlap.length)];
    }
  }
  return [...tail, ...live];
}

/** The newest console lines. Stays bounded however many lines come between two looks at it. */
export class ConsoleBuffer {
  private entries: ConsoleEntry[] = [];
  private nextId = 0;

  append(text: string): void {
    this.entries.push({ id: this.nextId++, text });
    // Trimming in bulk keeps an append at constant cost.
    if (this.entries.length >= 2 * MAX_CONSOLE_LINES) this.entries = this.snapshot();
  }

  /** Keeps the next place for a line, which the returned function fills in ahead of those appended since. */
  reserveLine(): (text: string) => void {
    const id = this.nextId++;
    return (text) => {
      const place = this.entries.findLastIndex((entry) => entry.id < id) + 1;
      this.entries.splice(place, 0, { id, text });
    };
  }

  /** Puts the log file's tail in front of the lines received so far. True when no line follows it. */
  prependTail(tail: readonly string[]): boolean {
    const live = this.snapshot().map((entry) => entry.text);
    const joined = joinTailAndLive(tail, live);
    this.entries = [];
    for (const text of joined) this.append(text);
    return joined.length === tail.length;
  }

  /** The last `MAX_CONSOLE_LINES` lines, oldest first. */
  snapshot(): ConsoleEntry[] {
    return this.entries.slice(-MAX_CONSOLE_LINES);
  }
}
