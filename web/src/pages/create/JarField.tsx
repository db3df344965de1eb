import { FileUp } from "lucide-react";
import { useRef, type ChangeEvent } from "react";
import { Button } from "../../components/Button";
import { Field, TextInput } from "../../components/Field";

interface JarFieldProps {
  jar: File | null;
  disabled: boolean;
  onPick: (file: File) => void;
}

/** The user's own server jar, chosen with the system's file chooser. */
export function JarField({ jar, disabled, onPick }: JarFieldProps) {
  const chooser = useRef<HTMLInputElement>(null);

  function takeFile({ target }: ChangeEvent<HTMLInputElement>) {
    const file = target.files?.[0];
    target.value = ""; // Otherwise choosing the same file again would report nothing.
    if (file) onPick(file);
  }

  return (
    <div>
      <div className="flex items-end gap-2">
        <Field label="직접 받은 JAR" className="flex-1">
          <TextInput
            readOnly
            disabled={disabled}
            placeholder="외부/Custom 코어 선택 시 JAR 파일을 선택"
            value={jar?.name ?? ""}
          />
        </Field>
        <Button disabled={disabled} onClick={() => chooser.current?.click()}>
          <FileUp />
          파일 선택
        </Button>
        <input ref={chooser} type="file" hidden accept=".jar,application/java-archive" onChange={takeFile} />
      </div>
      {jar && (
        <p className="mt-1.5 truncate text-xs text-text-muted">
          {jar.name} · {(jar.size / 1024 ** 2).toFixed(1)} MB
        </p>
      )}
    </div>
  );
}
