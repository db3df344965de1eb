import { Activity, Archive, CalendarClock, Plus, RefreshCw, Server } from "lucide-react";
import type { ServerInstance } from "../../api/records";
import type { PageKey, ServerTab } from "../../app/navigation";
import { Button } from "../../components/Button";
import { EmptyState } from "../../components/EmptyState";
import { MessageBar } from "../../components/MessageBar";
import { PageHeader } from "../../components/PageHeader";
import { Panel } from "../../components/Panel";
import { actionLabels } from "../../automation/vocabulary";
import { formatScheduleTime } from "../../automation/scheduleTime";
import { backupKindLabel } from "../../lib/format";
import { filterAndSortServers } from "../../lib/serverList";
import { OperationsPanel } from "./OperationsPanel";
import { RecentServerRow } from "./RecentServerRow";
import { SummaryCard } from "./SummaryCard";
import { useDashboardBackups, useNextSchedule, useStorageStatus } from "./useDashboardData";
import { useQuickAction } from "./useQuickAction";

const RECENT_SERVER_COUNT = 3;

interface DashboardPageProps {
  servers: ServerInstance[];
  runningCount: number;
  onNavigate: (page: PageKey) => void;
  onSelectServer: (serverId: string, tab: ServerTab) => void;
  onOpenAutomation: (serverId: string) => void;
  onServersChanged: () => Promise<void>;
  /** Changes on every scheduler event. */
  schedulerRefreshToken?: number;
}

/** The first page: how many servers there are and run, and the most recently used ones. */
export function DashboardPage({
  servers,
  runningCount,
  onNavigate,
  onSelectServer,
  onOpenAutomation,
  onServersChanged,
  schedulerRefreshToken = 0,
}: DashboardPageProps) {
  const { busyServerId, result, run, clearResult } = useQuickAction(onServersChanged);
  const retry = result?.retry;
  const recentServers = filterAndSortServers(servers, "", "all").slice(0, RECENT_SERVER_COUNT);
  const errorServer =
    filterAndSortServers(
      servers.filter(({ status }) => status === "error"),
      "",
      "all",
    )[0] ?? null;
  const backups = useDashboardBackups(servers);
  const storage = useStorageStatus();
  const nextSchedule = useNextSchedule(schedulerRefreshToken);
  const latestBackup = backups.latest;
  const createButton = (label: string) => (
    <Button variant="primary" onClick={() => onNavigate("create")}>
      <Plus /> {label}
    </Button>
  );
  const scheduleCard = nextSchedule.loading
    ? { value: "확인 중", detail: null }
    : nextSchedule.error !== null
      ? { value: "확인 불가", detail: "예약 정보를 확인하지 못했습니다." }
      : nextSchedule.schedule
        ? {
            value: actionLabels[nextSchedule.schedule.action],
            detail: formatScheduleTime(nextSchedule.schedule.nextRunAt),
          }
        : { value: "없음", detail: "활성 예약이 없습니다." };

  return (
    <>
      <PageHeader
        title="대시보드"
        description="실제 서버 상태와 최근 작업을 한 화면에서 확인합니다."
        actions={createButton("새 서버")}
      />

      {result && (
        <MessageBar
          tone={result.tone}
          actions={
            <>
              {retry && <Button onClick={() => run(retry.server, retry.action)}>다시 시도</Button>}
              <Button variant="ghost" onClick={clearResult}>
                닫기
              </Button>
            </>
          }
        >
          {result.message}
        </MessageBar>
      )}

      <div className="grid grid-cols-2 gap-4 lg:grid-cols-4">
        <SummaryCard icon={Server} label="전체 서버">
          {servers.length}
        </SummaryCard>
        <SummaryCard icon={Activity} label="실행 중">
          {runningCount}
        </SummaryCard>
        <SummaryCard icon={CalendarClock} label="다음 예약" detail={scheduleCard.detail}>
          {scheduleCard.value}
        </SummaryCard>
        <SummaryCard
          icon={Archive}
          label="최근 백업"
          detail={latestBackup && !backups.loading && formatScheduleTime(latestBackup.createdAt)}
        >
          {backups.loading ? "확인 중" : latestBackup ? backupKindLabel(latestBackup.kind) : "없음"}
        </SummaryCard>
      </div>

      <Panel title="최근 사용 서버" description="마지막으로 실행한 서버가 먼저 표시됩니다.">
        {recentServers.length === 0 ? (
          <EmptyState
            icon={Server}
            title="최근 사용한 서버가 없습니다."
            action={createButton("첫 서버 만들기")}
          />
        ) : (
          <ul className="space-y-3">
            {recentServers.map((server) => (
              <RecentServerRow
                key={server.id}
                server={server}
                busy={server.id === busyServerId}
                onAction={(action) => run(server, action)}
                onOpenTab={(tab) => onSelectServer(server.id, tab)}
                onOpenAutomation={() => onOpenAutomation(server.id)}
              />
            ))}
          </ul>
        )}
      </Panel>

      <OperationsPanel
        servers={servers}
        schedule={nextSchedule}
        recentServer={recentServers[0] ?? null}
        errorServer={errorServer}
        storage={storage}
      />

      <Panel
        title="백업 상태"
        actions={
          <Button
            variant="ghost"
            title="새로고침"
            aria-label="새로고침"
            disabled={backups.loading}
            onClick={() => void backups.reload()}
          >
            <RefreshCw />
          </Button>
        }
      >
        {backups.error ? (
          <MessageBar
            tone="error"
            actions={
              <Button disabled={backups.loading} onClick={() => void backups.reload()}>
                다시 시도
              </Button>
            }
          >
            {backups.error}
          </MessageBar>
        ) : latestBackup ? (
          <p className="text-sm">
            <span className="font-semibold">{backupKindLabel(latestBackup.kind)} 백업</span>{" "}
            <span className="text-text-muted">{formatScheduleTime(latestBackup.createdAt)}</span>
          </p>
        ) : (
          <p className="text-sm text-text-muted">생성된 백업이 없습니다.</p>
        )}
      </Panel>
    </>
  );
}
