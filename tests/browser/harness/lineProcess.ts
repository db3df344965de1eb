import { spawn, type ChildProcessByStdio, type SpawnOptions } from "node:child_process";
import { createInterface } from "node:readline";
import type { Readable, Writable } from "node:stream";

/** Long enough for the application to stop a few servers, each of which may take ten seconds. */
const STOP_LIMIT_MS = 40_000;

/** A child process that is spoken to line by line. Its standard error goes to the test's. */
export class LineProcess {
  /** The exit code; null when a signal ended the process or it never started. */
  readonly exited: Promise<number | null>;
  private readonly child: ChildProcessByStdio<Writable, Readable, null>;
  private readonly lines: AsyncIterator<string>;

  constructor(program: string, args: string[], options: Pick<SpawnOptions, "cwd" | "env"> = {}) {
    this.child = spawn(program, args, { ...options, stdio: ["pipe", "pipe", "inherit"] });
    this.lines = createInterface(this.child.stdout)[Symbol.asyncIterator]();
    this.exited = new Promise((resolve) => this.child.on("exit", resolve).on("error", () => resolve(null)));
  }

  writeLine(line: string): void {
    this.child.stdin.write(`${line}\n`);
  }

  async readLine(): Promise<string> {
    const line = await this.lines.next();
    if (line.done) throw new Error(`${this.child.spawnfile} is not built, or ended without answering`);
    return line.value;
  }

  /** Asks the process to end and waits until it has; ends it by force when that takes too long. */
  async stop(): Promise<void> {
    if (this.child.pid === undefined) return;
    this.child.stdin.end();
    this.child.kill("SIGTERM");
    const force = setTimeout(() => this.child.kill("SIGKILL"), STOP_LIMIT_MS);
    await this.exited;
    clearTimeout(force);
  }
}
