import { expect, test } from "vitest";
import type { MapPluginStatus, ServerStatus } from "../../../api/records";
import {
  defaultMapStatus,
  importDoneMessage,
  mapBadge,
  mapInstallButton,
  worldChangeBlocked,
} from "./worldsAndMap";

const status = (fields: Partial<MapPluginStatus>): MapPluginStatus => ({ ...defaultMapStatus, ...fields });
const own = status({ installed: true, kind: "emberkeepmap", pluginName: "EmberkeepMap" });

test.each([
  ["nothing installed", defaultMapStatus, "지도 플러그인 없음", "zinc"],
  ["our own plugin", own, "EmberkeepMap 감지됨", "green"],
  [
    "a plugin without a name",
    status({ installed: true, kind: "dynmap", pluginName: null }),
    "지도 플러그인 감지됨",
    "green",
  ],
])("the map badge with %s", (_, mapStatus, text, tone) => {
  expect(mapBadge(mapStatus)).toEqual({ text, tone });
});

test.each<[string, MapPluginStatus, ServerStatus, boolean, { label: string; disabled: boolean } | null]>([
  [
    "nothing installed",
    defaultMapStatus,
    "stopped",
    false,
    { label: "Emberkeep 지도 설치", disabled: false },
  ],
  ["our own plugin", own, "error", false, { label: "지도 업데이트", disabled: false }],
  ["our own plugin, server running", own, "running", false, { label: "지도 업데이트", disabled: true }],
  [
    "an install under way",
    defaultMapStatus,
    "stopped",
    true,
    { label: "Emberkeep 지도 설치", disabled: true },
  ],
  [
    "a core without plugins",
    status({ supportedServer: false }),
    "stopped",
    false,
    { label: "Emberkeep 지도 설치", disabled: true },
  ],
  ["another map plugin", status({ installed: true, kind: "bluemap" }), "stopped", false, null],
])("the install button with %s", (_, mapStatus, serverStatus, installing, button) => {
  expect(mapInstallButton(mapStatus, serverStatus, installing)).toEqual(button);
});

test("the default status points at the plugin's default loopback address", () => {
  expect([defaultMapStatus.localUrl, defaultMapStatus.lanUrl]).toEqual([
    "http://127.0.0.1:8124/",
    "http://127.0.0.1:8124/",
  ]);
});

test.each<[ServerStatus, string[], boolean]>([
  ["stopped", [], false],
  ["error", ["plugins"], false],
  ["starting", [], true],
  ["running", [], true],
  ["stopped", ["world-import"], true],
])("a world change on a %s server while %j run is blocked: %s", (serverStatus, busyKeys, blocked) => {
  expect(worldChangeBlocked(serverStatus, busyKeys, ["world-select", "world-import"])).toBe(blocked);
});

const imported = "월드를 가져왔습니다.";
const leftOut = "복사하지 않은 항목 (이름 있는 파이프): world/pipe";

test.each([
  [
    "C:\\servers\\a\\backups\\worlds\\world-1",
    imported,
    "월드를 가져왔습니다. 적용된 차원: 오버월드, 네더 · 기존 월드 백업: C:\\servers\\a\\backups\\worlds\\world-1",
  ],
  [null, imported, "월드를 가져왔습니다. 적용된 차원: 오버월드, 네더"],
  ["", imported, "월드를 가져왔습니다. 적용된 차원: 오버월드, 네더"],
  // The lines of what the copy left out come after the summary, one a line.
  [
    null,
    `${imported}\n${leftOut}\n${leftOut}`,
    `월드를 가져왔습니다. 적용된 차원: 오버월드, 네더\n${leftOut}\n${leftOut}`,
  ],
])("an import with the backup %j and the message %j reports %s", (backupPath, message, text) => {
  const result = {
    worldName: "world",
    backupPath,
    sizeBytes: 1,
    importedDimensions: ["오버월드", "네더"],
    message,
  };
  expect(importDoneMessage(result)).toBe(text);
});
