import type { ReactNode } from "react";

interface PageHeaderProps {
  title: string;
  description?: string;
  actions?: ReactNode;
}

/** A page's heading with its buttons on the right. The frame spaces a page's top-level elements apart. */
export function PageHeader({ title, description, actions }: PageHeaderProps) {
  return (
    <header className="page-header flex flex-wrap items-end justify-between gap-4">
      <div className="min-w-0 flex-1 basis-64">
        <div className="mb-3 h-1 w-10 rounded-full bg-primary" />
        <h1 className="text-2xl font-bold tracking-tight md:text-3xl">{title}</h1>
        {description && <p className="mt-1.5 text-sm text-text-muted">{description}</p>}
      </div>
      {actions && <div className="flex flex-wrap gap-2">{actions}</div>}
    </header>
  );
}
