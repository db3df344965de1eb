import { expect, test, vi } from "vitest";
import { commandApi } from "../../../api/commandApi";
import { listen } from "../../../shell/events";
import { ConsoleFeed } from "./consoleFeed";

vi.mock("../../../shell/events");
vi.useFakeTimers();
vi.stubGlobal("requestAnimationFrame", (draw: () => void) => setTimeout(draw, 16));

test("a late event does not repeat a line of the tail, but printing the line again does", async () => {
  vi.mocked(listen).mockResolvedValue(() => {});
  vi.spyOn(commandApi, "readConsoleLog").mockResolvedValue(["one", "two"]);
  let shown: string[] = [];
  await new ConsoleFeed("wild", (lines) => (shown = lines.map(({ text }) => text))).open();
  const [, deliver] = vi.mocked(listen).mock.lastCall!;
  const print = (line: string, msAfterRead: number) =>
    deliver({ serverId: "wild", line, at: new Date(Date.now() + msAfterRead).toISOString() });

  print("two", -5);
  print("three", -1);
  print("two", 5);
  vi.runAllTimers();
  expect(shown).toEqual(["one", "two", "three", "two"]);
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
