import { Archive, RotateCcw } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { commandApi } from "../../../api/commandApi";
import type { BackupKind, BackupInfo, ServerInstance } from "../../../api/records";
import { Badge } from "../../../components/Badge";
import { Button } from "../../../components/Button";
import { MessageBar } from "../../../components/MessageBar";
import { Panel } from "../../../components/Panel";
import { failureMessage } from "../../../lib/failureMessage";
import { askYesNo } from "../../../shell/dialogs";

/** The kinds, in the order in which they are offered. */
export const BACKUP_KINDS: readonly BackupKind[] = ["jar", "mods", "plugins", "world", "full"];

/** The question asked before a restore. */
export function restoreQuestion(serverName: string, kind: string): string {
  return (
    `"${serverName}" 서버에 ${kind} 백업을 복원할까요?\n\n` +
    "현재 파일이 교체될 수 있으므로 대상 서버 이름과 백업 종류를 다시 확인하세요."
  );
}

function formatCreatedAt(createdAt: string): string {
  const date = new Date(createdAt);
  return Number.isNaN(date.getTime()) ? createdAt : date.toLocaleString("ko-KR");
}

/** Makes backups of one server by kind, lists them as the native side orders them, and restores one. */
export function BackupsPanel({ server }: { server: ServerInstance }) {
  const [backups, setBackups] = useState<BackupInfo[]>([]);
  const [backupNotice, setBackupNotice] = useState<string | null>(null);
  const [backupError, setBackupError] = useState<string | null>(null);
  const [backupBusy, setBackupBusy] = useState<string | null>(null);
  const serverId = server.id;
  // An answer for a list that a later load has replaced is dropped.
  const latestLoad = useRef(0);

  const loadBackups = useCallback(async () => {
    const load = ++latestLoad.current;
    try {
      const list = await commandApi.listBackups(serverId);
      if (load === latestLoad.current) setBackups(list);
    } catch {
      // A failed load leaves the list as it was.
    }
  }, [serverId]);

  // Every refresh of the server list hands over a new record, and with it a reload.
  useEffect(() => {
    void loadBackups();
  }, [server, loadBackups]);

  async function create(kind: BackupKind) {
    setBackupBusy(`create:${kind}`);
    setBackupError(null);
    try {
      const made = await commandApi.createBackup(serverId, kind);
      setBackupNotice(
        [`${server.name} 서버의 ${made.kind} 백업을 만들었습니다.`, ...made.leftOut].join("\n"),
      );
      await loadBackups();
    } catch (failure) {
      setBackupError(failureMessage(failure, "백업을 만들지 못했습니다."));
    } finally {
      setBackupBusy(null);
    }
  }

  async function restore(backup: BackupInfo) {
    if (!askYesNo(restoreQuestion(server.name, backup.kind))) return;
    setBackupBusy(`restore:${backup.id}`);
    setBackupError(null);
    try {
      await commandApi.restoreBackup(serverId, backup.id);
      setBackupNotice(`${server.name} 서버에 백업을 복원했습니다.`);
    } catch (failure) {
      setBackupError(failureMessage(failure, "백업을 복원하지 못했습니다."));
    } finally {
      setBackupBusy(null);
    }
  }

  const busy = backupBusy !== null;
  return (
    <div className="space-y-4">
      <Panel title="백업 만들기">
        <div className="flex flex-wrap gap-2">
          {BACKUP_KINDS.map((kind) => (
            <Button key={kind} disabled={busy} onClick={() => void create(kind)}>
              <Archive /> {kind}
            </Button>
          ))}
        </div>
        {(backupNotice || backupError) && (
          <div className="mt-4 space-y-2">
            {backupNotice && <MessageBar tone="success">{backupNotice}</MessageBar>}
            {backupError && (
              <MessageBar
                tone="error"
                actions={
                  <Button disabled={busy} onClick={() => void loadBackups()}>
                    다시 시도
                  </Button>
                }
              >
                {backupError}
              </MessageBar>
            )}
          </div>
        )}
      </Panel>

      <Panel title="백업 목록">
        {backups.length === 0 ? (
          <p className="text-sm text-text-muted">백업이 없습니다.</p>
        ) : (
          <ul className="space-y-2">
            {backups.map((backup) => (
              <li
                key={`${backup.kind}/${backup.id}`}
                className="surface-inset flex items-center gap-3 rounded-lg px-4 py-3"
              >
                <Badge tone="blue">{backup.kind}</Badge>
                <div className="min-w-0 flex-1">
                  <p className="text-sm font-medium">{formatCreatedAt(backup.createdAt)}</p>
                  <p className="truncate text-xs text-text-muted" title={backup.path}>
                    {backup.path}
                  </p>
                </div>
                <Button disabled={server.status === "running" || busy} onClick={() => void restore(backup)}>
                  <RotateCcw /> 복원
                </Button>
              </li>
            ))}
          </ul>
        )}
      </Panel>
    </div>
  );
}
