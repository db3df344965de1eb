import type { ServerInstance } from "../../api/records";
import type { ServerTab } from "../../app/navigation";
import { PageHeader } from "../../components/PageHeader";

export interface ServersPageProps {
  servers: ServerInstance[];
  /** Reloads `servers`. Never fails: the frame shows a failed reload itself. */
  onServersChanged: () => Promise<void>;
  onCreateServer: () => void;
  onOpenTool: (page: "cores" | "java") => void;
  onOpenAutomation: (serverId: string) => void;
  requestedServerId?: string;
  requestedTab?: ServerTab;
  onDirtyChange: (dirty: boolean) => void;
}

export function ServersPage(_props: ServersPageProps) {
  return <PageHeader title="서버" />;
}
