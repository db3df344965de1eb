import { CalendarClock, Play, Square, SquareTerminal, Stethoscope } from "lucide-react";
import type { ServerInstance } from "../../api/records";
import type { ServerTab } from "../../app/navigation";
import { Badge } from "../../components/Badge";
import { Button } from "../../components/Button";
import { formatRam } from "../../lib/format";
import { serverActionAvailability } from "../../lib/serverList";
import type { QuickAction } from "./useQuickAction";

interface RecentServerRowProps {
  server: ServerInstance;
  busy: boolean;
  onAction: (action: QuickAction) => void;
  onOpenTab: (tab: ServerTab) => void;
  onOpenAutomation: () => void;
}

function StatusBadge({ status }: Pick<ServerInstance, "status">) {
  if (status === "running") return <Badge tone="green">실행 중</Badge>;
  return status === "error" ? <Badge tone="red">오류</Badge> : <Badge>꺼짐</Badge>;
}

export function RecentServerRow({
  server,
  busy,
  onAction,
  onOpenTab,
  onOpenAutomation,
}: RecentServerRowProps) {
  const { canStart, canStop } = serverActionAvailability(server, busy);
  return (
    <li className="surface-inset flex flex-wrap items-center gap-3 rounded-lg p-4">
      <div className="min-w-0 flex-1 basis-64">
        <div className="flex items-center gap-2">
          <h3 className="truncate font-semibold" title={server.name}>
            {server.name}
          </h3>
          <StatusBadge status={server.status} />
          <Badge tone="blue">{server.coreDisplayName}</Badge>
        </div>
        <p className="mt-1.5 text-sm text-text-muted">
          Minecraft {server.minecraftVersion} · RAM {formatRam(server.ramMb)} · 포트 {server.port}
        </p>
      </div>
      <div className="flex flex-wrap gap-2">
        <Button
          variant={canStart ? "primary" : "secondary"}
          disabled={!canStart}
          onClick={() => onAction("start")}
        >
          <Play /> 실행
        </Button>
        <Button disabled={!canStop} onClick={() => onAction("stop")}>
          <Square /> 종료
        </Button>
        <Button variant="ghost" onClick={() => onOpenTab("console")}>
          <SquareTerminal /> 콘솔
        </Button>
        <Button variant="ghost" onClick={() => onOpenTab("overview")}>
          <Stethoscope /> 진단
        </Button>
        <Button variant="ghost" onClick={onOpenAutomation}>
          <CalendarClock /> 예약
        </Button>
      </div>
    </li>
  );
}
