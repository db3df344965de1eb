import { useState } from "react";
import { commandApi } from "../../api/commandApi";
import type { ServerInstance } from "../../api/records";
import type { TonedMessage } from "../../components/MessageBar";
import { failureMessage } from "../../lib/failureMessage";
import { tellShell } from "../../lib/shellStore";
import { useBusyKeys } from "../../lib/useBusyKeys";
import { askYesNo } from "../../shell/dialogs";

export type CoreAction = "download" | "check" | "update" | "rollback";

export interface CoreJobs {
  busyKeys: readonly string[];
  /** How the last job ended. It belongs to the page and stays when another server is chosen. */
  message: TonedMessage | null;
  runCoreJob: (action: CoreAction, server: ServerInstance) => Promise<void>;
}

/** Runs an action's command and answers the text that reports its success. */
async function perform(action: CoreAction, serverId: string): Promise<string> {
  switch (action) {
    case "download":
      await commandApi.downloadCore(serverId);
      return "서버 코어를 다운로드했습니다.";
    case "check":
      return (await commandApi.checkCoreUpdate(serverId)).message;
    case "update":
      await commandApi.updateCore(serverId);
      return "코어 업데이트가 완료되었습니다.";
    case "rollback":
      await commandApi.rollbackCore(serverId);
      return "이전 server.jar로 롤백했습니다.";
  }
}

function confirmRollback({ name }: ServerInstance): boolean {
  return askYesNo(
    `"${name}" 서버의 코어를 이전 server.jar로 롤백할까요?\n\n현재 server.jar는 가장 최근 백업으로 덮어씁니다.`,
  );
}

export function useCoreJobs(onServersChanged: () => Promise<void>): CoreJobs {
  const busy = useBusyKeys("cores");
  const [message, setMessage] = useState<TonedMessage | null>(null);

  async function runCoreJob(action: CoreAction, server: ServerInstance) {
    if (action === "rollback" && !confirmRollback(server)) return;
    setMessage(null);
    await busy.during(action, async () => {
      try {
        const text = await perform(action, server.id);
        setMessage({ tone: action === "check" ? "info" : "success", text });
        await onServersChanged();
      } catch (failure) {
        const text = failureMessage(failure, "코어 작업 중 오류가 발생했습니다.");
        if (busy.isShown()) setMessage({ tone: "error", text });
        else tellShell(text);
      }
    });
  }

  return { busyKeys: busy.keys, message, runCoreJob };
}
