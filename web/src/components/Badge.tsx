import type { ReactNode } from "react";

const toneClasses = {
  green: "bg-green-500/15 text-green-200",
  amber: "bg-amber-500/15 text-amber-200",
  red: "bg-red-500/15 text-red-200",
  blue: "bg-blue-500/15 text-blue-200",
  zinc: "bg-zinc-500/15 text-zinc-200",
};

export type BadgeTone = keyof typeof toneClasses;

export function Badge({ tone = "zinc", children }: { tone?: BadgeTone; children: ReactNode }) {
  return (
    <span
      className={`inline-flex shrink-0 items-center gap-1 rounded-md px-2 py-1 text-xs font-medium whitespace-nowrap ${toneClasses[tone]}`}
    >
      {children}
    </span>
  );
}
