import type { ServerInstance, ServerStatus } from "../api/records";

export const statusFilters = ["all", "running", "stopped", "transitioning", "error"] as const;
export type StatusFilter = (typeof statusFilters)[number];

export interface ServerActionAvailability {
  canStart: boolean;
  canStop: boolean;
  canRestart: boolean;
}

export function isTransitioning(status: ServerStatus): boolean {
  return status === "starting" || status === "stopping";
}

function matchesFilter({ status }: ServerInstance, filter: StatusFilter): boolean {
  return filter === "all" || (filter === "transitioning" ? isTransitioning(status) : status === filter);
}

function searchableText(server: ServerInstance): string {
  return `${server.name} ${server.coreDisplayName} ${server.minecraftVersion}`.toLocaleLowerCase("ko");
}

/** A missing or unreadable time counts as the oldest. */
function timeValue(time: string | null): number {
  return Date.parse(time ?? "") || 0;
}

function byRecentUse(a: ServerInstance, b: ServerInstance): number {
  return (
    timeValue(b.lastStartedAt) - timeValue(a.lastStartedAt) ||
    timeValue(b.createdAt) - timeValue(a.createdAt) ||
    a.name.localeCompare(b.name, "ko")
  );
}

/** The servers that match the search text and the filter, the most recently started first. */
export function filterAndSortServers(
  servers: readonly ServerInstance[],
  search: string,
  filter: StatusFilter,
): ServerInstance[] {
  const needle = search.trim().toLocaleLowerCase("ko");
  return servers
    .filter((server) => matchesFilter(server, filter) && searchableText(server).includes(needle))
    .sort(byRecentUse);
}

/** `id` when a listed server has it, else the id of the most recently used server; "" for an empty list. */
export function pickSelectedServer(servers: readonly ServerInstance[], id: string | undefined): string {
  const picked = servers.find((server) => server.id === id) ?? filterAndSortServers(servers, "", "all")[0];
  return picked?.id ?? "";
}

/** Which of start, stop and restart may be offered. None while `busy` or while the server is transitioning. */
export function serverActionAvailability(
  { status }: Pick<ServerInstance, "status">,
  busy: boolean,
): ServerActionAvailability {
  const canStop = !busy && status === "running";
  return { canStart: !busy && (status === "stopped" || status === "error"), canStop, canRestart: canStop };
}
