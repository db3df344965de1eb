import { useState } from "react";
import type { ClosePolicy, ServerInstance } from "../api/records";
import type { EngineError, FinishedRun } from "../automation/records";
import { failureMessage } from "../lib/failureMessage";
import { useNativeEvent, useSubscription } from "../shell/useSubscription";
import { createExitFlow } from "./exitFlow";
import { engineErrorNotice, scheduleRunNotice, trayWarning, type Toast } from "./schedulerNotices";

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
  const reportAs = (sentence: string) => (failure: unknown) => notify(failureMessage(failure, sentence));

  useNativeEvent("server-status", refreshServers, reportAs("서버 상태 감시를 준비하지 못했습니다."));

  const trayFailed = reportAs("트레이 동작을 준비하지 못했습니다.");
  const announceTray = (policy: ClosePolicy) =>
    notify(
      `${trayWarning(policy)} 작업 표시줄 오른쪽 알림 영역의 Emberkeep 아이콘을 누르면 다시 열 수 있습니다.`,
    );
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
