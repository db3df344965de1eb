import { useEffect, useRef, useState } from "react";
import type { ConsoleEntry } from "./consoleBuffer";
import { ConsoleFeed } from "./consoleFeed";

/** The newest console lines of a server (none while it does not run), and a way to type into it. */
export function useConsoleLines(serverId: string, running: boolean) {
  const [consoleLines, setConsoleLines] = useState<readonly ConsoleEntry[]>([]);
  const feed = useRef<ConsoleFeed>(null);

  useEffect(() => {
    if (!running) return;
    const current = (feed.current = new ConsoleFeed(serverId, setConsoleLines));
    void current.open();
    return () => {
      current.close();
      setConsoleLines([]);
    };
  }, [serverId, running]);

  return { consoleLines, send: (command: string) => feed.current?.send(command) };
}
