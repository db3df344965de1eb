import type { KeyboardEvent } from "react";
import type { ServerInstance } from "../../../api/records";
import { Badge } from "../../../components/Badge";
import { formatRam } from "../../../lib/format";
import { ServerActionButton, type ServerControls } from "../ServerActionButton";
import { quickActions, removalActions, type ServerAction } from "../serverActions";
import { ServerStatusBadge } from "../ServerStatusBadge";

interface ServerCardProps extends ServerControls {
  server: ServerInstance;
  selected: boolean;
  onSelect: () => void;
}

/** One server of the list. A click, Enter or Space selects it; its buttons act without selecting it. */
export function ServerCard({ server, selected, onSelect, ...controls }: ServerCardProps) {
  function selectByKey(event: KeyboardEvent) {
    if (event.target !== event.currentTarget || (event.key !== "Enter" && event.key !== " ")) return;
    event.preventDefault();
    onSelect();
  }

  const buttonGroup = (actions: readonly ServerAction[]) => (
    <div className="flex gap-1.5" onClick={(event) => event.stopPropagation()}>
      {actions.map((action) => (
        <ServerActionButton key={action} server={server} action={action} place="card" {...controls} />
      ))}
    </div>
  );

  return (
    <article
      tabIndex={0}
      aria-label={server.name}
      aria-current={selected}
      onClick={onSelect}
      onKeyDown={selectByKey}
      className={`surface-card-strong min-w-0 cursor-pointer space-y-3 rounded-lg p-4 transition-colors ${selected ? "border-primary bg-primary/10" : "hover:border-slate-600"}`}
    >
      <div className="flex items-start justify-between gap-3">
        <div className="min-w-0">
          <h3 title={server.name} className="truncate font-semibold">
            {server.name}
          </h3>
          <p className="truncate text-xs text-text-muted">Minecraft {server.minecraftVersion}</p>
        </div>
        <ServerStatusBadge status={server.status} />
      </div>
      <div className="flex flex-wrap items-center gap-x-3 gap-y-1 text-xs text-text-muted">
        <Badge tone="blue">{server.coreDisplayName}</Badge>
        <span>RAM {formatRam(server.ramMb)}</span>
        <span>포트 {server.port}</span>
      </div>
      <div className="flex justify-between gap-3">
        {buttonGroup(quickActions)}
        {buttonGroup(removalActions)}
      </div>
    </article>
  );
}
