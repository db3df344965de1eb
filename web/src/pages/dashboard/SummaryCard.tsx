import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";

export function SummaryCard({
  icon: Icon,
  label,
  detail,
  children,
}: {
  icon: LucideIcon;
  label: string;
  /** A line under the value. */
  detail?: ReactNode;
  children: ReactNode;
}) {
  return (
    <div role="group" aria-label={label} className="app-panel rounded-lg border p-5">
      <p className="flex items-center justify-between text-sm text-text-muted">
        {label}
        <Icon size={18} className="text-primary" />
      </p>
      <p className="mt-3 truncate text-3xl font-bold">{children}</p>
      {detail && <p className="mt-1 text-sm text-text-muted">{detail}</p>}
    </div>
  );
}
