import type { ServerStatus } from "../../api/records";
import type { BadgeTone } from "../../components/Badge";

const statusLooks: Partial<Record<ServerStatus, { label: string; tone: BadgeTone }>> = {
  running: { label: "실행 중", tone: "green" },
  starting: { label: "시작 중", tone: "amber" },
  stopping: { label: "종료 중", tone: "amber" },
  error: { label: "오류", tone: "red" },
};

export function serverStatusLabel(status: ServerStatus): string {
  return statusLooks[status]?.label ?? "꺼짐";
}

export function serverStatusTone(status: ServerStatus): BadgeTone {
  return statusLooks[status]?.tone ?? "zinc";
}

export function isFullyStopped(status: ServerStatus): boolean {
  return status === "stopped" || status === "error";
}
