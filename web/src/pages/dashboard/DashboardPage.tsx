import { Activity, Archive, CalendarClock, Plus, Server } from "lucide-react";
import type { ServerInstance } from "../../api/records";
import type { PageKey, ServerTab } from "../../app/navigation";
import { formatScheduleTime } from "../../automation/scheduleTime";
import { actionLabels } from "../../automation/vocabulary";
import { Button } from "../../components/Button";
import { EmptyState } from "../../components/EmptyState";
import { MessageBar } from "../../components/MessageBar";
import { PageHeader } from "../../components/PageHeader";
import { Panel } from "../../components/Panel";
import { filterAndSortServers } from "../../lib/serverList";
import { RecentServerRow } from "./RecentServerRow";
import { SummaryCard } from "./SummaryCard";
import { type NextScheduleState, useNextSchedule } from "./useNextSchedule";
import { useQuickAction } from "./useQuickAction";

const RECENT_SERVER_COUNT = 3;

interface DashboardPageProps {
  servers: ServerInstance[];
  runningCount: number;
  /** Changes on every scheduler event. */
  schedulerRefreshToken?: number;
  onNavigate: (page: PageKey) => void;
  onSelectServer: (serverId: string, tab: ServerTab) => void;
  onOpenAutomation: (serverId: string) => void;
  onServersChanged: () => Promise<void>;
}

/** The first page: how many servers there are and run, and the most recently used ones. */
export function DashboardPage({
  servers,
  runningCount,
  schedulerRefreshToken = 0,
  onNavigate,
  onSelectServer,
  onOpenAutomation,
  onServersChanged,
}: DashboardPageProps) {
  const { busyServerId, result, run, clearResult } = useQuickAction(onServersChanged);
  const nextSchedule = useNextSchedule(schedulerRefreshToken);
  const retry = result?.retry;
  const recentServers = filterAndSortServers(servers, "", "all").slice(0, RECENT_SERVER_COUNT);
  const createButton = (label: string) => (
    <Button variant="primary" onClick={() => onNavigate("create")}>
      <Plus /> {label}
    </Button>
  );
  const comingSoon = <span className="text-lg text-text-disabled">준비 중</span>;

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
        <SummaryCard icon={CalendarClock} label="다음 예약" detail={nextScheduleDetail(nextSchedule)}>
          {nextScheduleValue(nextSchedule)}
        </SummaryCard>
        <SummaryCard icon={Archive} label="최근 백업">
          {comingSoon}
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
    </>
  );
}

function nextScheduleValue({ loading, error, schedule }: NextScheduleState): string {
  if (loading) return "확인 중";
  if (error) return "확인 불가";
  return schedule ? actionLabels[schedule.action] : "없음";
}

function nextScheduleDetail({ loading, error, schedule }: NextScheduleState): string | undefined {
  if (loading) return undefined;
  if (error) return "예약 정보를 확인하지 못했습니다.";
  return schedule ? formatScheduleTime(schedule.nextRunAt) : "활성 예약이 없습니다.";
}
