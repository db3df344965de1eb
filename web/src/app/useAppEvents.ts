import { useState } from "react";
import type { ClosePolicy, ServerInstance } from "../api/records";
import type { EngineError, FinishedRun } from "../automation/records";
import { failureMessage } from "../lib/failureMessage";
import { systemTexts } from "../lib/systemTexts";
import { useShellFacts } from "../shell/shellFacts";
import { useNativeEvent, useSubscription } from "../shell/useSubscription";
import { createExitFlow } from "./exitFlow";
import { engineErrorNotice, keptRunningNotice, scheduleRunNotice, type Toast } from "./schedulerNotices";

interface AppEventTargets {
  servers: ServerInstance[];
  refreshServers: () => void;
  notify: (notice: string) => void;
  showAutomation: () => void;
  onSchedulerResult: (toast: Toast) => void;
}

/** Follows the native events that concern the whole application, and the window's close request. */
export function useAppEvents({
  servers,
  refreshServers,
  notify,
  showAutomation,
  onSchedulerResult,
}: AppEventTargets): void {
  const [exitFlow] = useState(() => createExitFlow(notify));
  const facts = useShellFacts();
  const reportAs = (sentence: string) => (failure: unknown) => notify(failureMessage(failure, sentence));

  useNativeEvent("server-status", refreshServers, reportAs("서버 상태 감시를 준비하지 못했습니다."));

  const trayFailed = reportAs("트레이 동작을 준비하지 못했습니다.");
  const announceTray = (policy: ClosePolicy) =>
    notify(keptRunningNotice(policy, facts, systemTexts(facts).reopenFromIcon));
  useNativeEvent("scheduler-minimized-to-tray", announceTray, trayFailed);
  useNativeEvent("scheduler-status-requested", showAutomation, trayFailed);
  useNativeEvent("scheduler-exit-confirmation-required", exitFlow.confirmCompleteExit, trayFailed);

  const resultsFailed = reportAs("자동화 작업 알림을 준비하지 못했습니다.");
  const announceRun = (run: FinishedRun) =>
    onSchedulerResult(scheduleRunNotice(run, servers.find(({ id }) => id === run.serverId)?.name));
  const announceError = (error: EngineError) => onSchedulerResult(engineErrorNotice(error));
  useNativeEvent("schedule-run-finished", announceRun, resultsFailed);
  useNativeEvent("schedule-engine-error", announceError, resultsFailed);

  useSubscription(async () => {
    const { onCloseRequested } = await import("../shell/window");
    return onCloseRequested(exitFlow.handleCloseRequest);
  }, reportAs("창 닫기 감시를 준비하지 못했습니다."));
}
