import { CircleAlert, CircleCheck, Info, TriangleAlert } from "lucide-react";
import type { ReactNode } from "react";

const tones = {
  success: { icon: CircleCheck, classes: "border-emerald-500/30 bg-emerald-500/10 text-emerald-100" },
  info: { icon: Info, classes: "border-sky-500/30 bg-sky-500/10 text-sky-100" },
  warning: { icon: TriangleAlert, classes: "border-amber-500/30 bg-amber-500/10 text-amber-100" },
  error: { icon: CircleAlert, classes: "border-red-500/30 bg-red-500/10 text-red-100" },
};

export type MessageTone = keyof typeof tones;

export interface TonedMessage {
  tone: MessageTone;
  text: string;
}

interface MessageBarProps {
  tone: MessageTone;
  title?: string;
  /** Buttons at the right end. */
  actions?: ReactNode;
  children: ReactNode;
}

/** One message in a coloured strip, announced as an alert for the error tone and as a status otherwise. */
export function MessageBar({ tone, title, actions, children }: MessageBarProps) {
  const { icon: Icon, classes } = tones[tone];
  return (
    <div
      role={tone === "error" ? "alert" : "status"}
      className={`flex items-center gap-3 rounded-lg border px-4 py-3 text-sm ${classes}`}
    >
      <Icon size={18} className="shrink-0" />
      <div className="min-w-0 flex-1 whitespace-pre-line">
        {title && <p className="mb-0.5 font-semibold">{title}</p>}
        {children}
      </div>
      {actions && <div className="-my-1.5 -mr-2 flex shrink-0 gap-2">{actions}</div>}
    </div>
  );
}
