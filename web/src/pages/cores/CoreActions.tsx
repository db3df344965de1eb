import { CircleArrowUp, Download, RefreshCw, Undo2, type LucideIcon } from "lucide-react";
import type { ServerInstance } from "../../api/records";
import { Badge } from "../../components/Badge";
import { BusyIcon } from "../../components/BusyIcon";
import { Button, type ButtonVariant } from "../../components/Button";
import { MessageBar } from "../../components/MessageBar";
import type { CoreEntry } from "./coreCatalogue";
import { HybridCoreWarning } from "./HybridCoreWarning";
import type { CoreAction, CoreJobs } from "./useCoreJobs";

const buttons: { action: CoreAction; label: string; icon: LucideIcon; variant: ButtonVariant }[] = [
  { action: "download", label: "다시 다운로드", icon: Download, variant: "secondary" },
  { action: "check", label: "업데이트 확인", icon: RefreshCw, variant: "secondary" },
  { action: "update", label: "업데이트", icon: CircleArrowUp, variant: "primary" },
  { action: "rollback", label: "롤백", icon: Undo2, variant: "danger" },
];

interface CoreActionsProps {
  server: ServerInstance;
  core: CoreEntry;
  jobs: CoreJobs;
}

/** What kind of core a server has, and the four things that can be done with its jar. */
export function CoreActions({ server, core, jobs }: CoreActionsProps) {
  const replaceable = server.status !== "running";
  const allowed: Record<CoreAction, boolean> = {
    download: replaceable,
    check: core.supportsAutoUpdate,
    update: core.supportsAutoUpdate && replaceable,
    rollback: replaceable,
  };

  return (
    <div className="space-y-4">
      <div className="surface-inset rounded-lg p-4">
        <div className="flex flex-wrap gap-2">
          {core.supportsAutoUpdate ? (
            <Badge tone="green">공식 API 자동 관리</Badge>
          ) : (
            <Badge>수동 관리</Badge>
          )}
          <Badge tone={core.installMode === "installer" ? "amber" : "blue"}>{core.installMode}</Badge>
        </div>
        <p className="mt-3 text-sm text-text-muted">{core.description}</p>
      </div>
      {!core.isMainstream && <HybridCoreWarning />}
      {jobs.message && <MessageBar tone={jobs.message.tone}>{jobs.message.text}</MessageBar>}
      <div className="grid grid-cols-2 gap-2">
        {buttons.map(({ action, label, icon, variant }) => (
          <Button
            key={action}
            variant={variant}
            disabled={jobs.busyKeys.length > 0 || !allowed[action]}
            onClick={() => jobs.runCoreJob(action, server)}
          >
            <BusyIcon icon={icon} busy={jobs.busyKeys.includes(action)} />
            {label}
          </Button>
        ))}
      </div>
    </div>
  );
}
