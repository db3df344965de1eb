import { AlertTriangle, CalendarClock, HardDrive, Server, type LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import type { ServerInstance, StorageStatus } from "../../api/records";
import type { ScheduleView } from "../../automation/records";
import { actionLabels } from "../../automation/vocabulary";
import { Badge } from "../../components/Badge";
import { Button } from "../../components/Button";
import { Panel } from "../../components/Panel";
import { scheduleServerName, storageSummary } from "./dashboardState";

function Row({
  icon: Icon,
  iconClass = "text-text-muted",
  label,
  badge,
  danger = false,
  children,
}: {
  icon: LucideIcon;
  iconClass?: string;
  label: string;
  badge?: ReactNode;
  danger?: boolean;
  children: ReactNode;
}) {
  return (
    <li role="group" aria-label={label} className="surface-inset flex items-start gap-3 rounded-lg p-4">
      <Icon size={18} className={`mt-0.5 shrink-0 ${danger ? "text-red-300" : iconClass}`} />
      <div className="min-w-0 flex-1">
        <p className="flex items-center gap-2 text-sm text-text-muted">
          {label}
          {badge}
        </p>
        <div className={`mt-1 text-sm ${danger ? "text-red-200" : ""}`}>{children}</div>
      </div>
    </li>
  );
}

interface OperationsPanelProps {
  servers: readonly ServerInstance[];
  schedule: { schedule: ScheduleView | null; error: string | null };
  recentServer: ServerInstance | null;
  errorServer: ServerInstance | null;
  storage: { status: StorageStatus | null; loading: boolean; error: string | null; retry: () => void };
}

/** The next schedule, the most recent server, a server in error and the free storage. */
export function OperationsPanel({
  servers,
  schedule,
  recentServer,
  errorServer,
  storage,
}: OperationsPanelProps) {
  const next = schedule.schedule;
  const status = storage.status;
  const storageIcon = status?.low ? "text-amber-300" : status ? "text-green-300" : "text-text-muted";
  return (
    <Panel title="운영 상태">
      <ul className="grid gap-3 lg:grid-cols-2">
        <Row icon={CalendarClock} label="다음 예약" danger={schedule.error !== null}>
          {schedule.error !== null
            ? "예약 정보를 확인할 수 없습니다."
            : next
              ? `${scheduleServerName(next, servers)} · ${actionLabels[next.action]}`
              : "활성 예약이 없습니다."}
        </Row>
        <Row icon={Server} label="최근 서버">
          {recentServer?.name ?? "표시할 서버가 없습니다."}
        </Row>
        <Row icon={AlertTriangle} label="최근 오류" danger={errorServer !== null}>
          {errorServer ? `${errorServer.name} 서버가 오류 상태입니다.` : "오류 상태인 서버가 없습니다."}
        </Row>
        <Row
          icon={HardDrive}
          iconClass={storageIcon}
          label="저장공간"
          badge={status?.low && <Badge tone="amber">부족 경고</Badge>}
        >
          {storage.loading ? (
            "저장공간을 확인하는 중입니다."
          ) : status ? (
            <>
              <p>{storageSummary(status)}</p>
              <p className="truncate text-text-muted" title={status.path}>
                {status.path}
              </p>
              {status.message && <p className="text-text-muted">{status.message}</p>}
            </>
          ) : (
            <div className="flex flex-wrap items-center gap-2">
              <span>확인할 수 없음</span>
              {storage.error && <span className="text-text-muted">{storage.error}</span>}
              <Button disabled={storage.loading} onClick={storage.retry}>
                다시 시도
              </Button>
            </div>
          )}
        </Row>
      </ul>
    </Panel>
  );
}
