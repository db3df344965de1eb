import { Save } from "lucide-react";
import { Button } from "../../../components/Button";
import { Field, TextInput } from "../../../components/Field";
import { Panel } from "../../../components/Panel";
import { OptionBox } from "../../create/OptionBox";
import type { ServerConfiguration } from "../config/useServerConfiguration";
import { RamControl } from "./RamControl";

export interface SettingsFormProps {
  configuration: ServerConfiguration;
  busyKeys: readonly string[];
}

export function BasicSettings({ configuration, busyKeys }: SettingsFormProps) {
  const { runtimeEdit, setRuntimeField } = configuration;
  return (
    <div className="grid gap-5 lg:grid-cols-[2fr_1fr]">
      <Panel title="기본 설정">
        <div className="space-y-4">
          <RamControl ramMb={runtimeEdit.ramMb} onChange={(ramMb) => setRuntimeField("ramMb", ramMb)} />
          <PortField value={runtimeEdit.port} onChange={configuration.setPort} />
          <OptionBox
            label="RAM을 시작할 때 바로 확보"
            description="최소·최대 RAM을 같게 사용하고 시작 시 메모리를 미리 확보합니다."
            checked={runtimeEdit.preTouchMemory}
            onChange={(on) => setRuntimeField("preTouchMemory", on)}
          />
        </div>
      </Panel>
      <Panel title="변경 내용">
        <p className="text-sm text-text-muted">
          실행 중인 서버에는 다음 시작부터 반영됩니다. 저장 전에는 현재 설정 파일을 바꾸지 않습니다.
        </p>
        <Button
          variant="primary"
          className="mt-4"
          disabled={busyKeys.includes("runtime") || !configuration.runtimeDirty}
          onClick={configuration.saveRuntime}
        >
          <Save />
          기본 설정 저장
        </Button>
      </Panel>
    </div>
  );
}

/** The port of the launch settings; every edit also goes to the "server-port" entry. */
export function PortField({ value, onChange }: { value: number; onChange: (text: string) => void }) {
  return (
    <Field label="서버 포트">
      <TextInput
        type="number"
        min={1}
        max={65535}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </Field>
  );
}
