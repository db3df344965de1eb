interface SwitchProps {
  label: string;
  hint?: string;
  /** The name for assistive technology, when it differs from the label. */
  accessibleName?: string;
  checked: boolean;
  disabled?: boolean;
  onChange: (checked: boolean) => void;
}

/** An on/off switch: a check box drawn as a sliding knob, with its label and hint. */
export function Switch({ label, hint, accessibleName, checked, disabled, onChange }: SwitchProps) {
  return (
    <label
      className={`flex items-center justify-between gap-3 ${disabled ? "cursor-not-allowed opacity-55" : "cursor-pointer"}`}
    >
      <span className="min-w-0">
        <span className="block text-sm font-medium">{label}</span>
        {hint && <span className="block text-xs text-text-muted">{hint}</span>}
      </span>
      <input
        type="checkbox"
        role="switch"
        aria-label={accessibleName}
        className="peer sr-only"
        checked={checked}
        disabled={disabled}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span
        aria-hidden
        className="relative h-6 w-11 shrink-0 rounded-full border border-border bg-zinc-800 transition-colors peer-checked:border-primary peer-checked:bg-primary peer-focus-visible:outline-2 peer-focus-visible:outline-offset-2 peer-focus-visible:outline-info after:absolute after:top-0.5 after:left-0.5 after:size-4.5 after:rounded-full after:bg-white after:transition-transform peer-checked:after:translate-x-5"
      />
    </label>
  );
}
