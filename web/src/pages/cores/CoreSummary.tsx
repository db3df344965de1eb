import type { ReactNode } from "react";
import type { ServerInstance } from "../../api/records";
import { Badge } from "../../components/Badge";

/** A server's core, version, status and update settings, one to a row. */
export function CoreSummary({ server }: { server: ServerInstance }) {
  return (
    <dl className="mt-3 divide-y divide-border text-sm">
      <Row label="현재 코어">{server.coreDisplayName}</Row>
      <Row label="Minecraft">{server.minecraftVersion}</Row>
      <Row label="실행 상태">
        {server.status === "running" ? <Badge tone="green">실행 중</Badge> : <Badge>정지됨</Badge>}
      </Row>
      <Row label="자동 업데이트">{server.autoUpdate ? "ON" : "OFF"}</Row>
      <Row label="업데이트 알림">{server.updateNotifications ? "ON" : "OFF"}</Row>
    </dl>
  );
}

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex min-h-11 items-center justify-between gap-4">
      <dt className="shrink-0 text-text-muted">{label}</dt>
      <dd className="truncate font-medium">{children}</dd>
    </div>
  );
}
