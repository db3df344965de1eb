import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";

interface EmptyStateProps {
  icon: LucideIcon;
  title: string;
  description?: string;
  /** A button that leads on from here. */
  action?: ReactNode;
}

/** Stands in a panel where there is nothing to show. */
export function EmptyState({ icon: Icon, title, description, action }: EmptyStateProps) {
  return (
    <div className="flex flex-col items-center px-4 py-10 text-center">
      <span className="surface-card-strong mb-4 grid size-12 place-items-center rounded-lg text-primary">
        <Icon size={22} />
      </span>
      <p className="font-semibold">{title}</p>
      {description && <p className="mt-1 max-w-lg text-sm text-text-muted">{description}</p>}
      {action && <div className="mt-5">{action}</div>}
    </div>
  );
}
