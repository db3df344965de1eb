import type { ComponentProps, ReactNode } from "react";

interface FieldProps {
  label: string;
  hint?: ReactNode;
  className?: string;
  /** The control. The label belongs to the first one. */
  children: ReactNode;
}

/** A labelled form field, with an optional hint at the right of the label. */
export function Field({ label, hint, className = "", children }: FieldProps) {
  return (
    <label className={`block min-w-0 ${className}`}>
      <span className="mb-1.5 flex flex-wrap items-baseline justify-between gap-x-3">
        <span className="text-sm font-medium">{label}</span>
        {hint && <span className="text-xs text-text-disabled">{hint}</span>}
      </span>
      {children}
    </label>
  );
}

export function TextInput({ className = "", ...props }: ComponentProps<"input">) {
  return <input className={`ui-control ${className}`} {...props} />;
}

export function Select({ className = "", ...props }: ComponentProps<"select">) {
  return <select className={`ui-control ${className}`} {...props} />;
}
