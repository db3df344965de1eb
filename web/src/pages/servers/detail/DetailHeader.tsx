import { FolderOpen } from "lucide-react";
import type { ServerInstance } from "../../../api/records";
import { Badge } from "../../../components/Badge";
import { Button } from "../../../components/Button";
import { Panel } from "../../../components/Panel";
import { ServerActionButton, type ServerControls } from "../ServerActionButton";
import { quickActions, removalActions, type ServerAction } from "../serverActions";
import { ServerStatusBadge } from "../ServerStatusBadge";

/** The selected server's name, state and folder, with everything that can be done to it as a whole. */
export function DetailHeader({ server, ...controls }: ServerControls & { server: ServerInstance }) {
  const actionButton = (action: ServerAction) => (
    <ServerActionButton key={action} server={server} action={action} place="header" {...controls} />
  );

  return (
    <Panel>
      <div className="flex flex-wrap items-center gap-x-3 gap-y-2">
        <h2 title={server.name} className="truncate text-xl font-bold">
          {server.name}
        </h2>
        <ServerStatusBadge status={server.status} />
        <Badge tone="blue">{server.coreDisplayName}</Badge>
        <p title={server.path} className="truncate font-mono text-xs text-text-muted">
          {server.path}
        </p>
      </div>
      <div role="group" aria-label="선택한 서버 작업" className="mt-4 flex flex-wrap gap-2">
        {quickActions.map(actionButton)}
        <Button className="mr-auto" onClick={() => controls.operations.openServerPath(server.id, "root")}>
          <FolderOpen />
          폴더
        </Button>
        {removalActions.map(actionButton)}
      </div>
    </Panel>
  );
}
