import { commandApi } from "../../../api/commandApi";
import type { ConsoleLine } from "../../../api/records";
import { listen, type Unlisten } from "../../../shell/events";
import { ConsoleBuffer, MAX_CONSOLE_LINES, type ConsoleEntry } from "./consoleBuffer";

/**
 * Follows one running server's console: the end of its log file, then its live lines. However fast they come,
 * `onLines` is called at most once per animation frame, and never after `close`.
 */
export class ConsoleFeed {
  private readonly buffer = new ConsoleBuffer();
  /** The tail of the log file, for as long as the console ends with it. */
  private tail: { lines: ReadonlySet<string>; readAt: number } | null = null;
  private unlisten: Unlisten | null = null;
  private frameRequested = false;
  private closed = false;

  constructor(
    private readonly serverId: string,
    private readonly onLines: (lines: ConsoleEntry[]) => void,
  ) {}

  /** Listens before it reads, so that no line falls between the two. If one fails, the other still feeds. */
  async open(): Promise<void> {
    this.unlisten = await listen<ConsoleLine>("server-log", (event) => {
      if (event.serverId !== this.serverId || this.cameWithTail(event)) return;
      this.tail = null;
      this.buffer.append(event.line);
      this.publishNextFrame();
    }).catch(() => null);
    if (this.closed) return this.unlisten?.();

    const lines = await commandApi.readConsoleLog(this.serverId, MAX_CONSOLE_LINES).catch(() => []);
    if (this.buffer.prependTail(lines)) this.tail = { lines: new Set(lines), readAt: Date.now() };
    this.publishNextFrame();
  }

  /** Sends a command and, once that has succeeded, echoes it: ahead of its reply, which may be faster. */
  async send(command: string): Promise<void> {
    const echo = this.buffer.reserveLine();
    await commandApi.sendCommand(this.serverId, command);
    echo(`> ${command}`);
    this.publishNextFrame();
  }

  close(): void {
    this.closed = true;
    this.unlisten?.();
  }

  /**
   * The read's answer can overtake the events of the lines that it holds. In a burst it overtakes older ones
   * too: those push the tail out of the console, so that its lines have to be taken again when they come.
   */
  private cameWithTail({ line, at }: ConsoleLine): boolean {
    return this.tail !== null && this.tail.lines.has(line) && Date.parse(at) <= this.tail.readAt;
  }

  private publishNextFrame(): void {
    if (this.frameRequested) return;
    this.frameRequested = true;
    requestAnimationFrame(() => {
      this.frameRequested = false;
      if (!this.closed) this.onLines(this.buffer.snapshot());
    });
  }
}
