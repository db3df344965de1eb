import type { ServerStatus } from "../../api/records";
import { Badge } from "../../components/Badge";
import { serverStatusLabel, serverStatusTone } from "./serverStatus";

export function ServerStatusBadge({ status }: { status: ServerStatus }) {
  return (
    <Badge tone={serverStatusTone(status)}>
      <span className="mr-0.5 size-1.5 rounded-full bg-current" />
      {serverStatusLabel(status)}
    </Badge>
  );
}
