import { expect, test } from "vitest";
import type { OnlinePlayers } from "../../../api/records";
import { LoadSequence } from "./loadSequence";
import { coordinateLine, defaultOnlinePlayers, onlineBadge } from "./playerText";

const player = { name: "Alex", uuid: null, world: "world", x: 1, y: 2, z: 3 };
const answer = (fields: Partial<OnlinePlayers>): OnlinePlayers => ({
  ...defaultOnlinePlayers(),
  known: true,
  ...fields,
});

test.each([
  ["3 of 20", answer({ online: 3, maxPlayers: 20 }), "3 / 20명", "green"],
  ["3 without a maximum", answer({ online: 3, maxPlayers: null }), "3명", "green"],
  ["no count: the listed players", answer({ players: [player, player] }), "2명", "green"],
  ["0 of a stopped server", answer({ online: 0 }), "0명", "green"],
  ["unknown, even with a count", { ...answer({ online: 5 }), known: false }, "확인할 수 없음", "amber"],
])("the online badge for %s", (_, online, text, tone) => {
  expect(onlineBadge(online)).toEqual({ text, tone });
});

test.each([
  [{ x: 10.4, y: 64.5, z: -3.6 }, "좌표: 10 / 65 / -4"],
  [{ x: 0, y: 0, z: 0 }, "좌표: 0 / 0 / 0"],
  [{ x: 10, y: null, z: 5 }, null],
  [{ x: null, y: null, z: null }, null],
])("the coordinates %j read %j", (coordinates, line) => {
  expect(coordinateLine(coordinates)).toBe(line);
});

test("only the newest request's answer lands, and the sequence knows while one is out", () => {
  const sequence = new LoadSequence();
  expect(sequence.inFlight).toBe(false);
  const poll = sequence.begin();
  const refresh = sequence.begin();
  expect(sequence.end(refresh)).toBe(true);
  expect(sequence.inFlight).toBe(true);
  expect(sequence.end(poll)).toBe(false);
  expect(sequence.inFlight).toBe(false);

  const late = sequence.begin();
  const newest = sequence.begin();
  expect([sequence.end(late), sequence.end(newest)]).toEqual([false, true]);
});
