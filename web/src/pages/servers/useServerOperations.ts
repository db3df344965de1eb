import { commandApi } from "../../api/commandApi";
import type { ServerInstance, ServerPathTarget } from "../../api/records";
import { askYesNo } from "../../shell/dialogs";
import {
  actionKey,
  enabledActions,
  isQuickActionKey,
  serverActionLabels,
  type QuickAction,
  type RemovalAction,
  type ServerAction,
} from "./serverActions";
import { isFullyStopped, serverStatusLabel } from "./serverStatus";
import type { PageActivity } from "./usePageActivity";

const quickCommands = {
  start: commandApi.startServer,
  stop: commandApi.stopServer,
  restart: commandApi.restartServer,
};

const removals = {
  "delete-list": {
    deleteFiles: false,
    question:
      "서버를 Emberkeep 목록에서만 제거할까요?\n\n서버 폴더와 월드 파일은 삭제하지 않고 그대로 둡니다.",
    done: "서버를 Emberkeep 목록에서 제거했습니다. 서버 폴더는 그대로 남아 있습니다.",
  },
  "delete-all": {
    deleteFiles: true,
    question:
      "서버를 전체 삭제할까요?\n\n서버 목록뿐 아니라 서버 폴더, 월드, 로그, 모드, 플러그인 파일까지 삭제됩니다.\n이 작업은 되돌릴 수 없습니다.",
    done: "서버 목록과 서버 폴더를 전체 삭제했습니다.",
  },
};

/** What the user can do to a listed server. Every outcome is reported in the page's banner; none is thrown. */
export interface ServerOperations {
  /** Does nothing for a server that is not listed, and starts no quick action while another is in flight. */
  runAction: (serverId: string, action: ServerAction) => Promise<void>;
  openServerPath: (serverId: string, target: ServerPathTarget) => Promise<void>;
}

export function useServerOperations(
  servers: readonly ServerInstance[],
  onServersChanged: () => Promise<void>,
  { busy, setPageMessage, reportFailure, setRetryAction }: PageActivity,
): ServerOperations {
  async function runQuickAction(server: ServerInstance, action: QuickAction) {
    if (busy.keys.some(isQuickActionKey)) return;
    if (!enabledActions(server, [], "card")[action]) {
      const status = serverStatusLabel(server.status);
      return setPageMessage(`${server.name} 서버는 현재 ${status} 상태라 이 작업을 실행할 수 없습니다.`);
    }

    setRetryAction(null);
    await busy.during(actionKey(action, server.id), async () => {
      try {
        await quickCommands[action](server.id);
        await onServersChanged();
        setPageMessage(`${server.name} 서버 ${serverActionLabels[action]} 작업을 요청했습니다.`, "success");
      } catch (failure) {
        reportFailure(failure, "서버 작업 중 오류가 발생했습니다.");
        setRetryAction({ serverId: server.id, action });
      }
    });
  }

  async function removeServer(server: ServerInstance, action: RemovalAction) {
    if (!isFullyStopped(server.status))
      return setPageMessage("서버를 먼저 종료해야 목록에서 제거할 수 있습니다.");
    const { deleteFiles, question, done } = removals[action];
    if (!askYesNo(`"${server.name}" ${question}`)) return;

    await busy.during(actionKey(action, server.id), async () => {
      try {
        await commandApi.deleteServer(server.id, deleteFiles);
        await onServersChanged();
        setRetryAction(null);
        setPageMessage(done);
      } catch (failure) {
        reportFailure(failure, "서버 삭제 중 오류가 발생했습니다.");
      }
    });
  }

  return {
    async runAction(serverId, action) {
      const server = servers.find(({ id }) => id === serverId);
      if (!server) return;
      if (action === "delete-list" || action === "delete-all") await removeServer(server, action);
      else await runQuickAction(server, action);
    },

    async openServerPath(serverId, target) {
      try {
        await commandApi.openServerPath(serverId, target);
      } catch (failure) {
        reportFailure(failure, "서버 폴더를 열지 못했습니다.");
      }
    },
  };
}
