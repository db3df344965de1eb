import { useCallback, useEffect, useRef, useState } from "react";
import { commandApi } from "../../../api/commandApi";
import type { OnlinePlayers, PlayerOverview } from "../../../api/records";
import { failureMessage } from "../../../lib/failureMessage";
import { LoadSequence } from "./loadSequence";
import { defaultOnlinePlayers, UNKNOWN_ONLINE_MESSAGE } from "./playerText";

export const PLAYER_POLL_MS = 3000;

const emptyOverview: PlayerOverview = { known: [], ops: [], whitelist: [], banned: [] };

export interface ServerPlayers {
  overview: PlayerOverview;
  online: OnlinePlayers;
  loadPlayers: () => Promise<void>;
}

/**
 * Who is online on a server and its four player lists. While `polling`, they are reloaded every three seconds;
 * a tick finds the previous load still out and lets it be, and only the newest request's answer is shown.
 */
export function usePlayers(serverId: string, polling: boolean): ServerPlayers {
  const [overview, setOverview] = useState(emptyOverview);
  const [online, setOnline] = useState(() => defaultOnlinePlayers());
  const sequence = useRef(new LoadSequence());

  const loadPlayers = useCallback(async () => {
    const ticket = sequence.current.begin();
    const [overviewAnswer, onlineAnswer] = await Promise.allSettled([
      commandApi.listPlayerOverview(serverId),
      commandApi.getOnlinePlayers(serverId),
    ]);
    if (!sequence.current.end(ticket)) return;
    if (overviewAnswer.status === "fulfilled") setOverview(overviewAnswer.value);
    setOnline(
      onlineAnswer.status === "fulfilled"
        ? onlineAnswer.value
        : defaultOnlinePlayers(
            new Date().toISOString(),
            failureMessage(onlineAnswer.reason, UNKNOWN_ONLINE_MESSAGE),
          ),
    );
  }, [serverId]);

  useEffect(() => {
    if (!polling) return;
    const timer = setInterval(() => {
      if (!sequence.current.inFlight) void loadPlayers();
    }, PLAYER_POLL_MS);
    return () => clearInterval(timer);
  }, [polling, loadPlayers]);

  return { overview, online, loadPlayers };
}
