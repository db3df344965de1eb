import type { ChangeEvent } from "react";
import { Field, TextInput } from "../../components/Field";
import { formatRam } from "../../lib/format";

const RAM_LIMITS_MB = { min: 1024, max: 32768, step: 512 };

/** The memory in megabytes, as a slider and a number field on the same value. */
export function RamField({ value, onChange }: { value: string; onChange: (value: string) => void }) {
  const ramMb = Number(value);
  const change = (event: ChangeEvent<HTMLInputElement>) => onChange(event.target.value);

  return (
    <Field label="RAM 설정" hint={`${ramMb} MB`}>
      <span className="flex items-center gap-3">
        <input type="range" className="min-w-0 flex-1" {...RAM_LIMITS_MB} value={ramMb} onChange={change} />
        <TextInput
          type="number"
          aria-label="RAM (MB)"
          className="w-24"
          required
          {...RAM_LIMITS_MB}
          value={value}
          onChange={change}
        />
        <span className="w-16 shrink-0 text-right text-sm font-semibold tabular-nums">
          {formatRam(ramMb)}
        </span>
      </span>
    </Field>
  );
}
