import { Field, TextInput } from "../../../components/Field";
import { formatRam } from "../../../lib/format";

const RAM_LIMITS_MB = { min: 1024, max: 32768, step: 512 };

/** The launch settings' memory: a slider, and in the advanced form a number field beside it too. */
export function RamControl({
  ramMb,
  withNumberField,
  onChange,
}: {
  ramMb: number;
  withNumberField?: boolean;
  onChange: (ramMb: number) => void;
}) {
  return (
    <Field label="RAM">
      <span className="flex items-center gap-3">
        <input
          type="range"
          aria-label="RAM"
          className="min-w-0 flex-1"
          {...RAM_LIMITS_MB}
          value={ramMb}
          onChange={(event) => onChange(Number(event.target.value))}
        />
        {withNumberField && (
          <span className="flex items-center gap-2">
            <TextInput
              type="number"
              aria-label="RAM (MB)"
              className="w-28"
              {...RAM_LIMITS_MB}
              value={ramMb}
              onChange={(event) => onChange(Number(event.target.value))}
            />
            <span className="text-sm text-text-muted">MB</span>
          </span>
        )}
      </span>
      <span className="mt-1 flex justify-between text-xs text-text-muted tabular-nums">
        <span>{ramMb} MB</span>
        <span>{formatRam(ramMb)}</span>
      </span>
    </Field>
  );
}
