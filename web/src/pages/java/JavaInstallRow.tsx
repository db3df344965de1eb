import { Coffee } from "lucide-react";
import type { JavaInstall } from "../../api/records";
import { Badge } from "../../components/Badge";

export function JavaInstallRow({ install }: { install: JavaInstall }) {
  return (
    <li className="surface-card-strong flex items-center gap-4 rounded-lg px-4 py-3">
      <Coffee size={20} className="shrink-0 text-primary" />
      <div className="min-w-0 flex-1">
        <p className="flex items-center gap-2 font-semibold">
          Java {install.version}
          {install.recommended && <Badge tone="green">권장</Badge>}
        </p>
        <p title={install.path} className="mt-0.5 truncate font-mono text-xs text-text-muted">
          {install.path}
        </p>
      </div>
      <Badge tone={install.majorVersion >= 21 ? "green" : "amber"}>major {install.majorVersion}</Badge>
    </li>
  );
}
