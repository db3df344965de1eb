import { Badge } from "../../../components/Badge";

export function SeverityBadge({ severity }: { severity: string }) {
  return <Badge tone={severity === "치명적" || severity === "높음" ? "red" : "amber"}>{severity}</Badge>;
}
