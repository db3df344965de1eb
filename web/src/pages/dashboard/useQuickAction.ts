import { useState } from "react";
import { commandApi } from "../../api/commandApi";
import type { ServerInstance } from "../../api/records";
import { failureMessage } from "../../lib/failureMessage";

export type QuickAction = "start" | "stop";

interface QuickActionResult {
  tone: "success" | "error";
  message: string;
  /** What to run again; only after a failure. */
  retry?: { server: ServerInstance; action: QuickAction };
}

const actions = {
  start: { command: commandApi.startServer, verb: "시작" },
  stop: { command: commandApi.stopServer, verb: "종료" },
};

/** Starts or stops a server, one at a time for the whole page, and keeps the outcome. */
export function useQuickAction(onServersChanged: () => Promise<void>) {
  const [busyServerId, setBusyServerId] = useState<string | null>(null);
  const [result, setResult] = useState<QuickActionResult | null>(null);

  async function run(server: ServerInstance, action: QuickAction) {
    if (busyServerId !== null) return;
    setBusyServerId(server.id);
    setResult(null);
    try {
      await actions[action].command(server.id);
      await onServersChanged();
      setResult({
        tone: "success",
        message: `${server.name} 서버 ${actions[action].verb} 작업을 요청했습니다.`,
      });
    } catch (failure) {
      const message = failureMessage(failure, "서버 작업을 완료하지 못했습니다.");
      setResult({ tone: "error", message, retry: { server, action } });
    } finally {
      setBusyServerId(null);
    }
  }

  return { busyServerId, result, run, clearResult: () => setResult(null) };
}
