import type { ClosePolicy } from "../api/records";
import type { EngineError, FinishedRun, ScheduleAction } from "../automation/records";
import { actionLabels } from "../automation/vocabulary";

export interface Toast {
  tone: "success" | "warning" | "error";
  title: string;
  message: string;
}

/** By run status. The message is the end of a sentence that begins with the server and the action. */
const outcomes: Record<string, Toast> = {
  completed: { tone: "success", title: "예약 작업 완료", message: "예약을 완료했습니다." },
  delayed: { tone: "warning", title: "예약 작업 연기", message: "예약이 연기되었습니다." },
  cancelled: { tone: "warning", title: "예약 작업 취소", message: "예약이 취소되었습니다." },
  missed: { tone: "error", title: "예약 실행 놓침", message: "예약을 실행하지 못했습니다." },
  failed: { tone: "error", title: "예약 작업 실패", message: "예약에 실패했습니다." },
};
const otherOutcome: Toast = {
  tone: "warning",
  title: "예약 상태 변경",
  message: "예약 상태가 변경되었습니다.",
};

export function scheduleRunNotice(run: FinishedRun, serverName: string | undefined): Toast {
  const outcome = outcomes[run.status] ?? otherOutcome;
  const subject = serverName ? `'${serverName}'` : "선택한 서버";
  const work = actionLabels[run.action as ScheduleAction] ?? "예약 작업";
  const detail = run.error?.trim() || run.message.trim();
  return { ...outcome, message: `${subject}의 ${work} ${outcome.message}${detail && ` ${detail}`}` };
}

export function engineErrorNotice({ scheduleId, error }: EngineError): Toast {
  const schedule = scheduleId ? ` (예약 ${scheduleId})` : "";
  const reason = error.trim() || "알 수 없는 예약 엔진 오류입니다.";
  return {
    tone: "error",
    title: "자동화 엔진 오류",
    message: `예약 실행 중 오류가 발생했습니다${schedule}: ${reason}`,
  };
}

/** Why the application keeps running after its window was closed. */
export function trayWarning({ warning, activeScheduleCount }: ClosePolicy): string {
  return warning ?? `활성 예약 ${activeScheduleCount}개가 있어 Emberkeep를 계속 실행합니다.`;
}

/**
 * Why the application keeps running after its window or page was closed, then `reopen`, the way back. Without
 * an icon in the notification area the native side's warning, which speaks of a window and a tray, gives way
 * to the count of schedules.
 */
export function keptRunningNotice(policy: ClosePolicy, { tray }: { tray: boolean }, reopen: string): string {
  return `${trayWarning(tray ? policy : { ...policy, warning: null })} ${reopen}`;
}
