import { Field, Select } from "../../components/Field";
import { recommendedJavaFor } from "./recommendedJava";
import type { CoreVersions } from "./useCoreVersions";

export function VersionField({ versions, version, note, selectVersion }: CoreVersions) {
  return (
    <div>
      <Field label="Minecraft 버전">
        <Select value={version} onChange={(event) => selectVersion(event.target.value)}>
          {versions.map((choice) => (
            <option key={choice}>{choice}</option>
          ))}
        </Select>
      </Field>
      <p className="mt-1.5 text-xs text-text-muted">
        권장 Java {recommendedJavaFor(version)} · {note}
      </p>
    </div>
  );
}
