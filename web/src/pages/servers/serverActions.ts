import type { ServerInstance } from "../../api/records";
import { serverActionAvailability } from "../../lib/serverList";
import { isFullyStopped } from "./serverStatus";

export const quickActions = ["start", "stop", "restart"] as const;
export type QuickAction = (typeof quickActions)[number];

export const removalActions = ["delete-list", "delete-all"] as const;
export type RemovalAction = (typeof removalActions)[number];

export type ServerAction = QuickAction | RemovalAction;

export const serverActionLabels: Record<ServerAction, string> = {
  start: "시작",
  stop: "종료",
  restart: "재시작",
  "delete-list": "목록만 제거",
  "delete-all": "전체 삭제",
};

/** The busy key that an action on a server holds. */
export function actionKey(action: ServerAction, serverId: string): string {
  return `${action}:${serverId}`;
}

export function isQuickActionKey(key: string): boolean {
  return quickActions.some((action) => key.startsWith(`${action}:`));
}

/**
 * Which actions a server's buttons offer. On a card, start, stop and restart wait only for operations on that
 * server; in the detail header they wait for every operation, as the removals do in both places.
 */
export function enabledActions(
  server: Pick<ServerInstance, "id" | "status">,
  busyKeys: readonly string[],
  place: "card" | "header",
): Record<ServerAction, boolean> {
  const blocked = busyKeys.some((key) => place === "header" || key.endsWith(`:${server.id}`));
  const { canStart, canStop, canRestart } = serverActionAvailability(server, blocked);
  const canRemove = isFullyStopped(server.status) && busyKeys.length === 0;
  return {
    start: canStart,
    stop: canStop,
    restart: canRestart,
    "delete-list": canRemove,
    "delete-all": canRemove,
  };
}
