import { ChevronRight, FolderOpen, RefreshCw, Stethoscope } from "lucide-react";
import { Badge } from "../../../components/Badge";
import { BusyIcon } from "../../../components/BusyIcon";
import { Button } from "../../../components/Button";
import { Panel } from "../../../components/Panel";
import { formatSize } from "../../../lib/format";
import { SeverityBadge } from "./SeverityBadge";
import type { ServerLogs } from "./useServerLogs";

interface SavedLogsProps {
  logs: ServerLogs;
  onOpenFolder: () => void;
}

/** The folded lower half of the console tab. */
export function SavedLogs({ logs, onOpenFolder }: SavedLogsProps) {
  return (
    <details className="group">
      <summary className="surface-card-strong flex cursor-pointer list-none items-center gap-2 rounded-lg px-4 py-3 text-sm font-semibold">
        <ChevronRight size={16} className="text-text-muted transition-transform group-open:rotate-90" />
        저장된 로그 파일과 오류 진단
      </summary>
      <div className="mt-4 grid gap-5 xl:grid-cols-[2fr_3fr]">
        <LogFiles logs={logs} onOpenFolder={onOpenFolder} />
        <LatestLog logs={logs} />
      </div>
    </details>
  );
}

function LogFiles({ logs, onOpenFolder }: SavedLogsProps) {
  const actions = (
    <>
      <Button onClick={logs.loadLogs}>
        <RefreshCw />
        새로고침
      </Button>
      <Button title="로그 폴더 열기" aria-label="로그 폴더 열기" className="w-10 px-0" onClick={onOpenFolder}>
        <FolderOpen />
      </Button>
    </>
  );

  return (
    <Panel title="로그 파일" actions={actions}>
      {logs.logFiles.length === 0 ? (
        <p className="text-sm text-text-muted">아직 로그 파일이 없습니다.</p>
      ) : (
        <ul className="max-h-96 space-y-2 overflow-y-auto">
          {logs.logFiles.map(({ name, path, kind, sizeBytes }) => (
            <li key={path} className="surface-inset flex items-center gap-3 rounded-lg px-3 py-2 text-xs">
              <span title={name} className="flex-1 truncate font-mono">
                {name}
              </span>
              {kind === "crash" ? <Badge tone="red">크래시</Badge> : <Badge>로그</Badge>}
              <span className="w-12 shrink-0 text-right text-text-muted tabular-nums">
                {formatSize(sizeBytes)}
              </span>
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}

function LatestLog({ logs }: { logs: ServerLogs }) {
  return (
    <Panel
      title="latest.log"
      actions={
        <Button disabled={logs.diagnosing} onClick={logs.runDiagnosis}>
          <BusyIcon icon={Stethoscope} busy={logs.diagnosing} />
          오류 진단
        </Button>
      }
    >
      <pre className="log-box max-h-72">
        {logs.latestLogText || "로그를 불러오려면 새로고침을 눌러주세요."}
      </pre>
      {logs.diagnosticIssues.map((issue, index) => (
        <div key={index} className="surface-inset mt-3 rounded-lg p-3 text-sm">
          <p className="flex items-center gap-2">
            <SeverityBadge severity={issue.severity} />
            <strong className="font-semibold">{issue.summary}</strong>
          </p>
          <p className="mt-2 text-text-muted">{issue.recommendation}</p>
        </div>
      ))}
    </Panel>
  );
}
