import { expect, test } from "vitest";
import { formatBytes } from "./format";

test.for([
  [0, "0 B"],
  [-1, "0 B"],
  [NaN, "0 B"],
  [Infinity, "0 B"],
  [1023, "1023 B"],
  [1024, "1.0 KB"],
  [10_240, "10 KB"],
  [1.5 * 1024 ** 3, "1.5 GB"],
  [2048 * 1024 ** 4, "2048 TB"],
] as const)("%d bytes read %s", ([count, text]) => {
  expect(formatBytes(count)).toBe(text);
});
