import { useCallback, useEffect, useRef, useState } from "react";
import { commandApi } from "../api/commandApi";
import type { ServerInstance } from "../api/records";
import { failureMessage } from "../lib/failureMessage";

/** The one server list that all pages share, loaded at start-up. A failed load goes to `notify`. */
export function useServerList(notify: (notice: string) => void) {
  const [servers, setServers] = useState<ServerInstance[]>([]);
  const loads = useRef({ started: 0, shown: 0 });

  const refreshServers = useCallback(async () => {
    const load = ++loads.current.started;
    try {
      const list = await commandApi.listServers();
      if (load < loads.current.shown) return; // Answers travel on separate connections and can overtake.
      loads.current.shown = load;
      setServers(list);
    } catch (failure) {
      notify(failureMessage(failure, "서버 목록을 불러오지 못했습니다."));
    }
  }, [notify]);

  useEffect(() => void refreshServers(), [refreshServers]);

  return { servers, refreshServers };
}
