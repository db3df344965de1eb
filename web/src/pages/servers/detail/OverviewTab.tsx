import {
  Archive,
  Box,
  CalendarPlus,
  Cpu,
  EthernetPort,
  Earth,
  MemoryStick,
  SquareTerminal,
  Stethoscope,
  type LucideIcon,
} from "lucide-react";
import type { ServerInstance } from "../../../api/records";
import type { ServerTab } from "../../../app/navigation";
import { BusyIcon } from "../../../components/BusyIcon";
import { Button } from "../../../components/Button";
import { Panel } from "../../../components/Panel";
import { formatRam } from "../../../lib/format";
import { SeverityBadge } from "../logs/SeverityBadge";
import type { ServerLogs } from "../logs/useServerLogs";

const SHOWN_ISSUES = 3;

const tabShortcuts: { tab: ServerTab; label: string; icon: LucideIcon }[] = [
  { tab: "console", label: "콘솔 열기", icon: SquareTerminal },
  { tab: "worlds", label: "월드·지도", icon: Earth },
  { tab: "backups", label: "백업", icon: Archive },
];

interface OverviewTabProps {
  server: ServerInstance;
  logs: ServerLogs;
  switchTab: (tab: ServerTab) => void;
  onOpenAutomation: (serverId: string) => void;
}

export function OverviewTab({ server, logs, switchTab, onOpenAutomation }: OverviewTabProps) {
  return (
    <>
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        <FactCard icon={Box} label="Minecraft" value={server.minecraftVersion} />
        <FactCard icon={Cpu} label="코어" value={server.coreDisplayName} />
        <FactCard icon={MemoryStick} label="RAM" value={formatRam(server.ramMb)} />
        <FactCard icon={EthernetPort} label="포트" value={String(server.port)} />
      </div>
      <div className="grid gap-5 lg:grid-cols-2">
        <Panel title="빠른 관리" description="자주 쓰는 관리 화면을 바로 엽니다.">
          <div className="grid grid-cols-2 gap-2">
            {tabShortcuts.map(({ tab, label, icon: Icon }) => (
              <Button key={tab} onClick={() => switchTab(tab)}>
                <Icon />
                {label}
              </Button>
            ))}
            <Button onClick={() => onOpenAutomation(server.id)}>
              <CalendarPlus />
              예약 만들기
            </Button>
          </div>
        </Panel>
        <RecentDiagnosis logs={logs} />
      </div>
    </>
  );
}

function FactCard({ icon: Icon, label, value }: { icon: LucideIcon; label: string; value: string }) {
  return (
    <div className="surface-card-strong min-w-0 rounded-lg p-4">
      <p className="flex items-center gap-2 text-xs font-medium text-text-muted">
        <Icon size={14} className="text-primary" />
        {label}
      </p>
      <p title={value} className="mt-1.5 truncate text-xl font-bold">
        {value}
      </p>
    </div>
  );
}

function RecentDiagnosis({ logs }: { logs: ServerLogs }) {
  const issues = logs.diagnosticIssues.slice(0, SHOWN_ISSUES);
  return (
    <Panel
      title="최근 로그 진단"
      description="latest.log를 규칙 기반으로 검사합니다."
      actions={
        <Button disabled={logs.diagnosing} onClick={logs.runDiagnosis}>
          <BusyIcon icon={Stethoscope} busy={logs.diagnosing} />
          검사
        </Button>
      }
    >
      {issues.length === 0 ? (
        <p className="surface-inset rounded-lg px-4 py-8 text-center text-sm text-text-muted">
          아직 실행한 진단이 없습니다.
        </p>
      ) : (
        <ul className="space-y-2">
          {issues.map((issue, index) => (
            <li key={index} className="surface-inset flex items-center gap-3 rounded-lg px-3 py-2 text-sm">
              <SeverityBadge severity={issue.severity} />
              {issue.summary}
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}
