import type { ReactNode } from "react";

interface PanelProps {
  title?: string;
  description?: ReactNode;
  actions?: ReactNode;
  className?: string;
  children?: ReactNode;
}

/** A titled box. Assistive technology finds it as a region named after its title. */
export function Panel({ title, description, actions, className = "", children }: PanelProps) {
  return (
    <section aria-label={title} className={`app-panel min-w-0 rounded-lg border p-5 ${className}`}>
      {(title || actions) && (
        <div className="mb-4 flex flex-wrap items-start justify-between gap-3 last:mb-0">
          <div className="min-w-0 flex-1 basis-40">
            {title && <h2 className="text-lg font-semibold">{title}</h2>}
            {description && <p className="mt-0.5 text-sm text-text-muted">{description}</p>}
          </div>
          {actions && <div className="flex flex-wrap items-center gap-2">{actions}</div>}
        </div>
      )}
      {children}
    </section>
  );
}
