import { expect, test } from "vitest";
import type { ServerInstance } from "../api/records";
import {
  filterAndSortServers,
  pickSelectedServer,
  serverActionAvailability,
  type StatusFilter,
} from "./serverList";

function server(name: string, fields: Partial<ServerInstance>) {
  const common = {
    coreDisplayName: "Paper",
    minecraftVersion: "1.21",
    status: "stopped",
    lastStartedAt: null,
  };
  return { id: name, name, createdAt: "2026-01-01T00:00:00Z", ...common, ...fields } as ServerInstance;
}

const servers = [
  server("하늘", { status: "starting" }),
  server("가을", { status: "stopping", lastStartedAt: "unreadable" }),
  server("Newer", { status: "error", createdAt: "2026-06-01T00:00:00Z" }),
  server("Earlier", { lastStartedAt: "2026-02-01T08:00:00+09:00", coreDisplayName: "Fabric" }),
  server("Latest", { status: "running", lastStartedAt: "2026-02-01T00:00:00Z" }),
];

test.for<[string, StatusFilter, string[]]>([
  ["  ", "all", ["Latest", "Earlier", "Newer", "가을", "하늘"]],
  ["", "transitioning", ["가을", "하늘"]],
  ["", "stopped", ["Earlier"]],
  [" FABRIC 1.2 ", "all", ["Earlier"]],
  ["fabric", "running", []],
])("search %j with filter %s lists %j", ([search, filter, names]) => {
  expect(filterAndSortServers(servers, search, filter).map(({ name }) => name)).toEqual(names);
});

test("the selection stays while its server is listed and otherwise moves to the most recent one", () => {
  expect(pickSelectedServer(servers, "가을")).toBe("가을");
  expect(pickSelectedServer(servers, "removed")).toBe("Latest");
  expect(pickSelectedServer([], "removed")).toBe("");
});

test.for([
  ["stopped", false, ["canStart"]],
  ["error", false, ["canStart"]],
  ["running", false, ["canStop", "canRestart"]],
  ["stopping", false, []],
  ["stopped", true, []],
  ["running", true, []],
] as const)("a server that is %s (busy: %s) allows %j", ([status, busy, allowed]) => {
  const availability = Object.entries(serverActionAvailability({ status }, busy));
  expect(availability.filter(([, can]) => can).map(([name]) => name)).toEqual(allowed);
});
