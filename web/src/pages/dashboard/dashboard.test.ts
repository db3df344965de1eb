import { describe, expect, test } from "vitest";
import type { BackupInfo, ServerInstance, StorageStatus } from "../../api/records";
import type { ScheduleView } from "../../automation/records";
import {
  backupErrorText,
  nextActiveSchedule,
  newestBackupsFirst,
  scheduleServerName,
  storageOutcome,
  storageSummary,
} from "./dashboardState";

function backup(id: string, createdAt: string): BackupInfo {
  return { id, serverId: "s", kind: "world", path: `/b/${id}`, createdAt, sizeBytes: 0, leftOut: [] };
}

function schedule(id: string, fields: Partial<ScheduleView>): ScheduleView {
  return {
    id,
    enabled: true,
    nextRunAt: null,
    serverId: "alpha",
    serverName: null,
    ...fields,
  } as ScheduleView;
}

const storage: StorageStatus = {
  path: "/data",
  totalBytes: 100,
  availableBytes: 1536,
  usedPercent: 42.5,
  low: false,
  message: "",
};

describe("dashboard", () => {
  test("backups of all servers come newest first, by the instant and not the text", () => {
    const sorted = newestBackupsFirst([
      backup("seoul", "2025-03-15T14:25:30+09:00"), // 05:25:30Z
      backup("utc", "2025-03-15T06:00:00Z"),
      backup("broken", "soon"),
      backup("early", "2025-03-15T05:00:00.5Z"),
    ]);
    expect(sorted.map(({ id }) => id)).toEqual(["utc", "seoul", "early", "broken"]);
  });

  test.each([
    [0, null],
    [1, "1개 서버의 백업 정보를 불러오지 못했습니다."],
    [3, "3개 서버의 백업 정보를 불러오지 못했습니다."],
  ])("%i failed backup reads", (failed, text) => {
    expect(backupErrorText(failed)).toBe(text);
  });

  test.each([
    ["none", [], null],
    [
      "one without a next run, one with",
      [schedule("a", {}), schedule("b", { nextRunAt: "2030-01-01T00:00:00Z" })],
      "b",
    ],
    [
      "the earliest run",
      [
        schedule("late", { nextRunAt: "2030-01-02T00:00:00Z" }),
        schedule("soon", { nextRunAt: "2030-01-01T00:00:00Z" }),
      ],
      "soon",
    ],
    ["only paused ones", [schedule("p", { enabled: false, nextRunAt: "2030-01-01T00:00:00Z" })], null],
  ])("the next schedule: %s", (_, schedules, id) => {
    expect(nextActiveSchedule(schedules)?.id ?? null).toBe(id);
  });

  test.each([
    ["its stored name", { serverName: "저장된 이름" }, "저장된 이름"],
    ["the listed server", { serverName: null }, "알파"],
    ["an unknown server", { serverName: null, serverId: "gone" }, "서버"],
  ])("a schedule's server is %s", (_, fields, name) => {
    const servers = [{ id: "alpha", name: "알파" } as ServerInstance];
    expect(scheduleServerName(schedule("x", fields), servers)).toBe(name);
  });

  test.each([
    ["a status with a size", storage, storage, null],
    [
      "no size, with a message",
      { ...storage, totalBytes: 0, message: "드라이브 없음" },
      null,
      "드라이브 없음",
    ],
    ["no size, no message", { ...storage, totalBytes: 0 }, null, "저장공간을 확인할 수 없습니다."],
  ])("storage: %s", (_, status, shown, error) => {
    expect(storageOutcome(status)).toEqual({ status: shown, error });
  });

  test("the storage line rounds the percentage", () => {
    expect(storageSummary(storage)).toBe("1.5 KB 남음 · 43% 사용");
  });
});
