import { expect, test, vi } from "vitest";
import { commandApi } from "../../../api/commandApi";
import { listen } from "../../../shell/events";
import { ConsoleFeed } from "./consoleFeed";

vi.mock("../../../shell/events");
vi.useFakeTimers();
vi.stubGlobal("requestAnimationFrame", (draw: () => void) => setTimeout(draw, 16));

// Each letter is a line. A capital was printed after the read, the others before it.
test.each([
  ["a late event does not repeat a line of the tail, but printing it again does", "", "ab", "bcB", "abcb"],
  ["events older than the tail do not cost the newest lines", "", "cd", "abcd", "cdabcd"],
  ["nor do they when they come during the read", "ab", "cd", "cd", "cdabcd"],
])("%s", async (_, duringRead, tail, afterRead, expected) => {
  function deliver(letters: string) {
    const [, handler] = vi.mocked(listen).mock.lastCall!;
    for (const letter of letters) {
      const line = letter.toLowerCase();
      const at = new Date(Date.now() + (line === letter ? -5 : 5)).toISOString();
      handler({ serverId: "wild", line, at });
    }
  }
  vi.mocked(listen).mockResolvedValue(() => {});
  vi.spyOn(commandApi, "readConsoleLog").mockImplementation(async () => {
    deliver(duringRead);
    return [...tail];
  });

  let shown = "";
  await new ConsoleFeed("wild", (lines) => (shown = lines.map(({ text }) => text).join(""))).open();
  deliver(afterRead);
  vi.runAllTimers();
  expect(shown).toBe(expected);
});

test("a feed closed while it subscribes leaves no subscription behind", async () => {
  const unlisten = vi.fn();
  vi.mocked(listen).mockResolvedValue(unlisten);
  const feed = new ConsoleFeed("wild", () => {});
  const opened = feed.open();
  feed.close();
  await opened;
  expect(unlisten).toHaveBeenCalledOnce();
});
