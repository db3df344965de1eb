import { RefreshCw } from "lucide-react";
import type { OnlinePlayer, PlayerEntry } from "../../../api/records";
import { Badge } from "../../../components/Badge";
import { Button } from "../../../components/Button";
import { Panel } from "../../../components/Panel";
import { coordinateLine, onlineBadge, playerKey } from "./playerText";
import type { ServerPlayers } from "./usePlayers";

export function PlayersTab({ players }: { players: ServerPlayers }) {
  const { online, overview } = players;
  const badge = onlineBadge(online);
  const lists: [string, PlayerEntry[]][] = [
    ["접속 기록", overview.known],
    ["OP", overview.ops],
    ["화이트리스트", overview.whitelist],
    ["차단 목록", overview.banned],
  ];

  return (
    <>
      <Panel
        title="현재 접속 중"
        description={
          online.known ? online.message : "서버가 응답하지 않거나 접속 인원 정보를 제공하지 않았습니다."
        }
        actions={
          <>
            <Badge tone={badge.tone}>{badge.text}</Badge>
            <Button onClick={players.loadPlayers}>
              <RefreshCw />
              새로고침
            </Button>
          </>
        }
      >
        {online.known &&
          (online.players.length === 0 ? (
            <p className="text-sm text-text-muted">현재 접속 중인 플레이어가 없습니다.</p>
          ) : (
            <ul aria-label="접속 중인 플레이어" className="grid gap-3 sm:grid-cols-2 xl:grid-cols-3">
              {online.players.map((player) => (
                <OnlinePlayerCard key={playerKey(player)} player={player} />
              ))}
            </ul>
          ))}
      </Panel>
      <div className="grid gap-5 lg:grid-cols-2">
        {lists.map(([title, entries]) => (
          <PlayerListCard key={title} title={title} entries={entries} />
        ))}
      </div>
    </>
  );
}

function OnlinePlayerCard({ player }: { player: OnlinePlayer }) {
  const coordinates = coordinateLine(player);
  return (
    <li className="surface-inset min-w-0 rounded-lg px-4 py-3 text-sm">
      <p title={player.name} className="truncate font-semibold">
        {player.name}
      </p>
      {player.uuid && <p className="truncate font-mono text-xs text-text-muted">{player.uuid}</p>}
      {player.world && <p className="mt-1 text-xs">월드: {player.world}</p>}
      {coordinates && <p className="text-xs tabular-nums">{coordinates}</p>}
    </li>
  );
}

function PlayerListCard({ title, entries }: { title: string; entries: PlayerEntry[] }) {
  return (
    <Panel title={title} actions={<Badge>{entries.length}</Badge>}>
      {entries.length === 0 ? (
        <p className="text-sm text-text-muted">표시할 플레이어가 없습니다.</p>
      ) : (
        <ul className="max-h-72 space-y-2 overflow-y-auto">
          {entries.map((entry, index) => (
            <li key={`${playerKey(entry)}:${index}`} className="surface-inset rounded-lg px-3 py-2 text-sm">
              <span className="font-semibold">{entry.name}</span>
              {entry.uuid && <span className="ml-2 font-mono text-xs text-text-muted">{entry.uuid}</span>}
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}
