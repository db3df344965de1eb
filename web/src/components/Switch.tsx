interface SwitchProps {
  label: string;
  description?: string;
  /** The name for assistive technology, when it differs from the label. */
  accessibleName?: string;
  checked: boolean;
  disabled?: boolean;
  warning?: boolean;
  onChange: (checked: boolean) => void;
}

/** An on/off switch with its label and a line that explains it. */
export function Switch({
  label,
  description,
  accessibleName,
  checked,
  disabled,
  warning,
  onChange,
}: SwitchProps) {
  return (
    <label
      className={`surface-inset flex items-center gap-3 rounded-lg px-4 py-2.5 ${disabled ? "opacity-55" : "cursor-pointer"}`}
    >
      <span className="min-w-0 flex-1">
        <span className={`block text-sm font-medium ${warning ? "text-amber-200" : ""}`}>{label}</span>
        {description && <span className="block text-xs text-text-muted">{description}</span>}
      </span>
      <span className="text-xs text-text-muted">{checked ? "켜짐" : "꺼짐"}</span>
      <SwitchTrack
        aria-label={accessibleName ?? label}
        checked={checked}
        disabled={disabled}
        onChange={onChange}
      />
    </label>
  );
}

/** The switch itself, for a label of the caller's own around it. */
export function SwitchTrack({
  checked,
  disabled,
  onChange,
  ...aria
}: {
  checked: boolean;
  disabled?: boolean;
  onChange: (checked: boolean) => void;
  "aria-label"?: string;
}) {
  return (
    <>
      <input
        type="checkbox"
        role="switch"
        className="peer sr-only"
        checked={checked}
        disabled={disabled}
        onChange={(event) => onChange(event.target.checked)}
        {...aria}
      />
      <span
        aria-hidden
        className="relative h-5 w-9 shrink-0 rounded-full bg-zinc-600 transition-colors peer-checked:bg-primary peer-focus-visible:outline-2 peer-focus-visible:outline-info after:absolute after:top-0.5 after:left-0.5 after:size-4 after:rounded-full after:bg-white after:transition-transform peer-checked:after:translate-x-4"
      />
    </>
  );
}

/** An amber note under a control. */
export function WarningNote({ children }: { children: string }) {
  return (
    <p className="mt-2 rounded-md border border-amber-500/30 bg-amber-500/10 px-3 py-2 text-xs text-amber-100">
      {children}
    </p>
  );
}
