import { ListX, Play, RotateCw, Square, Trash2, type LucideIcon } from "lucide-react";
import type { ServerInstance } from "../../api/records";
import { BusyIcon } from "../../components/BusyIcon";
import { Button, type ButtonVariant } from "../../components/Button";
import { actionKey, enabledActions, serverActionLabels, type ServerAction } from "./serverActions";
import type { ServerOperations } from "./useServerOperations";

const looks: Record<ServerAction, { icon: LucideIcon; variant: ButtonVariant }> = {
  start: { icon: Play, variant: "primary" },
  stop: { icon: Square, variant: "secondary" },
  restart: { icon: RotateCw, variant: "secondary" },
  "delete-list": { icon: ListX, variant: "secondary" },
  "delete-all": { icon: Trash2, variant: "danger" },
};

export interface ServerControls {
  busyKeys: readonly string[];
  operations: ServerOperations;
}

interface ServerActionButtonProps extends ServerControls {
  server: ServerInstance;
  action: ServerAction;
  /** A card shows the icon alone, with the label as its tooltip. */
  place: "card" | "header";
}

export function ServerActionButton({ server, action, place, busyKeys, operations }: ServerActionButtonProps) {
  const { icon, variant } = looks[action];
  const label = serverActionLabels[action];
  const enabled = enabledActions(server, busyKeys, place)[action];
  const iconOnly = { title: label, "aria-label": label, className: "size-9 min-h-0 px-0" };

  return (
    <Button
      variant={variant === "primary" && !enabled ? "secondary" : variant}
      disabled={!enabled}
      onClick={() => operations.runAction(server.id, action)}
      {...(place === "card" && iconOnly)}
    >
      <BusyIcon icon={icon} busy={busyKeys.includes(actionKey(action, server.id))} />
      {place === "header" && label}
    </Button>
  );
}
