import { expect, test } from "vitest";
import type { ServerStatus } from "../../api/records";
import { formatSize } from "../../lib/format";
import { messageTone } from "./messageTone";
import { enabledActions } from "./serverActions";

test.each<[ServerStatus, string[], "card" | "header", string[]]>([
  ["error", [], "card", ["start", "delete-list", "delete-all"]],
  ["running", [], "header", ["stop", "restart"]],
  ["stopping", [], "card", []],
  ["stopped", ["logs", "start:lobby"], "card", []],
  ["stopped", ["start:old-lobby"], "card", ["start"]],
  ["stopped", ["start:old-lobby"], "header", []],
])("a server that is %s while %j run offers on its %s: %j", (status, busyKeys, place, offered) => {
  const actions = Object.entries(enabledActions({ id: "lobby", status }, busyKeys, place));
  expect(actions.filter(([, enabled]) => enabled).map(([action]) => action)).toEqual(offered);
});

test.each([
  ["서버 실행에 실패했습니다: 파일을 열 수 없습니다.", "error"],
  ["서버를 먼저 종료해야 목록에서 제거할 수 있습니다.", "warning"],
  ["서버 목록과 서버 폴더를 전체 삭제했습니다.", "success"],
])("the banner shows %s as %s", (text, tone) => {
  expect(messageTone(text)).toBe(tone);
});

test.each([
  [null, "0 B"],
  [5, "5 B"],
  [1536, "1.5 KB"],
  [12 * 1024 ** 2, "12 MB"],
  [2 * 1024 ** 4, "2048 GB"],
])("formatSize(%j) is %s", (bytes, text) => {
  expect(formatSize(bytes)).toBe(text);
});
