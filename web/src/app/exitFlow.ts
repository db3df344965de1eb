import { commandApi } from "../api/commandApi";
import type { ClosePolicy } from "../api/records";
import { failureMessage } from "../lib/failureMessage";
import { systemTexts } from "../lib/systemTexts";
import { askYesNo } from "../shell/dialogs";
import { readShellFacts } from "../shell/shellFacts";
import type { CloseDecision } from "../shell/window";
import { keptRunningNotice } from "./schedulerNotices";

/** The two ways out of the application. Neither operation fails: every failure ends as a notice. */
export interface ExitFlow {
  /** Answers the window's close request: hides to the tray, or exits, after asking when servers run. */
  handleCloseRequest(): Promise<CloseDecision>;
  /** Answers the tray's quit item while schedules are active. */
  confirmCompleteExit(policy: ClosePolicy): Promise<void>;
}

function withReason(sentence: string, failure: unknown): string {
  const reason = failureMessage(failure);
  return reason ? `${sentence}: ${reason}` : sentence;
}

export function createExitFlow(notify: (notice: string) => void): ExitFlow {
  let exiting = false;
  let deciding = false;

  async function exitThrough(command: () => Promise<unknown>, failureNotice: string) {
    exiting = true;
    try {
      await command();
    } catch (failure) {
      exiting = false;
      notify(failureMessage(failure, failureNotice));
    }
  }

  async function hideToTray(policy: ClosePolicy) {
    const facts = await readShellFacts();
    notify(keptRunningNotice(policy, facts, systemTexts(facts).reopenAfterClose));
    try {
      await commandApi.hideMainWindowToTray();
    } catch (failure) {
      notify(withReason("Emberkeep를 트레이로 숨기지 못했습니다", failure));
    }
  }

  function mayExitWithServers(count: number): boolean {
    const agreed = askYesNo(
      `실행 중인 서버가 ${count}개 있습니다.\n\n` +
        "Emberkeep를 그냥 종료하면 서버를 더 이상 제어할 수 없습니다.\n서버를 먼저 종료하고 프로그램을 닫을까요?",
    );
    notify(
      agreed
        ? "실행 중인 서버를 종료한 뒤 프로그램을 닫는 중입니다."
        : "실행 중인 서버가 있어 프로그램 종료를 취소했습니다. 서버를 먼저 종료해 주세요.",
    );
    return agreed;
  }

  function mayExitUnchecked(failure: unknown): boolean {
    const agreed = askYesNo(
      "서버 상태 확인에 실패했습니다.\n\n" +
        "그래도 Emberkeep를 종료할까요?\n실행 중인 서버가 있으면 자동 종료를 한 번 더 시도합니다.",
    );
    if (!agreed) notify(withReason("프로그램 종료 전 서버 상태 확인에 실패했습니다", failure));
    return agreed;
  }

  async function mayExit(policy: ClosePolicy | null): Promise<boolean> {
    try {
      const count = policy?.runningServerCount ?? (await commandApi.runningServerCount());
      return count === 0 || mayExitWithServers(count);
    } catch (failure) {
      return mayExitUnchecked(failure);
    }
  }

  async function applyClosePolicy() {
    const policy = await commandApi.getClosePolicy().catch(() => null);
    if (policy?.shouldMinimizeToTray) await hideToTray(policy);
    else if (await mayExit(policy)) await exitThrough(commandApi.exitApp, "Emberkeep를 종료하지 못했습니다.");
  }

  return {
    async handleCloseRequest() {
      if (exiting) return "close";
      if (!deciding) {
        deciding = true; // A double click on the close button asks one question.
        await applyClosePolicy();
        deciding = false;
      }
      return "stay";
    },

    async confirmCompleteExit({ activeScheduleCount }) {
      const agreed = askYesNo(
        `활성 예약이 ${activeScheduleCount}개 있습니다.\n\n` +
          "Emberkeep를 완전히 종료하면 활성 예약이 모두 해제되고 더 이상 실행되지 않습니다. 그래도 완전히 종료할까요?",
      );
      if (agreed)
        await exitThrough(
          () => commandApi.exitAppCompletely(true),
          "Emberkeep를 완전히 종료하지 못했습니다.",
        );
      else notify("완전 종료를 취소했습니다. Emberkeep는 트레이에서 예약을 계속 실행합니다.");
    },
  };
}
