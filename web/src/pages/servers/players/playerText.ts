import type { OnlinePlayer, OnlinePlayers } from "../../../api/records";
import type { BadgeTone } from "../../../components/Badge";

export const UNKNOWN_ONLINE_MESSAGE = "현재 접속 인원을 확인할 수 없습니다.";

/** What the players tab shows until the native side has answered, and after it could not. */
export function defaultOnlinePlayers(checkedAt = "", message = UNKNOWN_ONLINE_MESSAGE): OnlinePlayers {
  return { known: false, players: [], source: "unavailable", checkedAt, message };
}

/** The badge beside "현재 접속 중": "3 / 20명", "3명", or that the count is unknown. */
export function onlineBadge({ known, online, maxPlayers, players }: OnlinePlayers): {
  text: string;
  tone: BadgeTone;
} {
  if (!known) return { text: "확인할 수 없음", tone: "amber" };
  const count = typeof online === "number" ? online : players.length;
  const max = typeof maxPlayers === "number" ? ` / ${maxPlayers}` : "";
  return { text: `${count}${max}명`, tone: "green" };
}

/** "좌표: x / y / z" in whole blocks, or null unless all three coordinates are given. */
export function coordinateLine({ x, y, z }: Pick<OnlinePlayer, "x" | "y" | "z">): string | null {
  const coordinates = [x, y, z];
  if (!coordinates.every((value) => typeof value === "number")) return null;
  return `좌표: ${coordinates.map((value) => Math.round(value as number)).join(" / ")}`;
}

/** Players are told apart by uuid, else by name. */
export const playerKey = ({ uuid, name }: { uuid: string | null; name: string }) => uuid || name;
