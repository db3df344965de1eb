import { describe, expect, test } from "vitest";
import { ConsoleBuffer, joinTailAndLive } from "./consoleBuffer";

const numbered = (from: number, to: number) =>
  Array.from({ length: to - from + 1 }, (_, index) => `line ${from + index}`);
const texts = (buffer: ConsoleBuffer) => buffer.snapshot().map((entry) => entry.text);

test.each([
  ["nothing came during the read", "abc", "", "abc"],
  ["the log was still empty", "", "ab", "ab"],
  ["the live lines are newer than the tail", "abc", "de", "abcde"],
  ["the tail ends with the first live lines", "abc", "bcd", "abcd"],
  ["the tail is ahead of the events", "abcd", "bc", "abcd"],
  ["an older line repeats the first live line", "xaxb", "xbc", "xaxbc"],
])("joinTailAndLive: %s", (_, tail, live, joined) => {
  expect(joinTailAndLive([...tail], [...live]).join("")).toBe(joined);
});

describe("ConsoleBuffer", () => {
  test.each([1_000, 1_600, 50_001])("keeps exactly the last 800 of %i lines", (count) => {
    const buffer = new ConsoleBuffer();
    for (const text of numbered(1, count)) buffer.append(text);
    expect(texts(buffer)).toEqual(numbered(count - 799, count));
  });

  test("a tail that arrives after a burst has overtaken it does not bring old lines back", () => {
    const buffer = new ConsoleBuffer();
    for (const text of numbered(700, 3_000)) buffer.append(text);
    buffer.prependTail(numbered(1, 800));
    expect(texts(buffer)).toEqual(numbered(2_201, 3_000));
  });
});
