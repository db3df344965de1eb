interface OptionBoxProps {
  label: string;
  description: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}

/** A check box with a line that explains it. */
export function OptionBox({ label, description, checked, onChange }: OptionBoxProps) {
  return (
    <label className="surface-inset flex cursor-pointer items-center gap-3 rounded-lg px-4 py-2.5 transition-colors has-checked:border-primary/50">
      <input
        type="checkbox"
        className="size-4 shrink-0"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span className="min-w-0">
        <span className="block text-sm font-medium">{label}</span>
        <span className="block text-xs text-text-muted">{description}</span>
      </span>
    </label>
  );
}
