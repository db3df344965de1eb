import { Copy, Save } from "lucide-react";
import { Button } from "../../../components/Button";
import { Field, Select, TextInput } from "../../../components/Field";
import { Panel } from "../../../components/Panel";
import { TextArea } from "../../../components/TextArea";
import { optionsWithCurrent } from "../../../lib/selectOptions";
import { useSystemTexts } from "../../../lib/systemTexts";
import { OptionBox } from "../../create/OptionBox";
import { PortField, type SettingsFormProps } from "./BasicSettings";
import { copyText } from "./copyText";
import { ENCODING_OPTIONS, launchCommandPreview } from "./launchSettings";
import { RamControl } from "./RamControl";

export function AdvancedSettings({ configuration, busyKeys }: SettingsFormProps) {
  const { runtimeEdit, setRuntimeField } = configuration;
  const preview = launchCommandPreview(runtimeEdit);
  const texts = useSystemTexts();
  return (
    <>
      <Panel title="고급 실행 설정">
        <div className="grid gap-4 md:grid-cols-2">
          <Field label="Java 실행 파일">
            <TextInput
              className="font-mono"
              placeholder={texts.javaPathPlaceholder}
              value={runtimeEdit.javaPath ?? ""}
              onChange={(event) => setRuntimeField("javaPath", event.target.value)}
            />
          </Field>
          <Field label="서버 JAR 이름">
            <TextInput
              className="font-mono"
              placeholder="server.jar"
              value={runtimeEdit.jarName}
              onChange={(event) => setRuntimeField("jarName", event.target.value)}
            />
          </Field>
          <Field label="추가 JVM 옵션" hint="필요할 때만 입력" className="md:col-span-2">
            <TextArea
              rows={3}
              className="font-mono"
              placeholder="-XX:+UseG1GC -XX:+DisableExplicitGC"
              value={runtimeEdit.extraArgs}
              onChange={(event) => setRuntimeField("extraArgs", event.target.value)}
            />
          </Field>
          <div className="space-y-3 md:col-span-2">
            <RamControl
              ramMb={runtimeEdit.ramMb}
              withNumberField
              onChange={(ramMb) => setRuntimeField("ramMb", ramMb)}
            />
            <OptionBox
              label="RAM을 시작할 때 바로 확보"
              description={texts.preTouchHint}
              checked={runtimeEdit.preTouchMemory}
              onChange={(on) => setRuntimeField("preTouchMemory", on)}
            />
          </div>
          <PortField value={runtimeEdit.port} onChange={configuration.setPort} />
          <Field label="인코딩">
            <Select
              value={runtimeEdit.encoding}
              onChange={(event) => setRuntimeField("encoding", event.target.value)}
            >
              {optionsWithCurrent(ENCODING_OPTIONS, runtimeEdit.encoding).map(({ value, label }) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </Select>
          </Field>
          <Field label="화면 모드">
            <Select
              value={runtimeEdit.nogui ? "nogui" : "gui"}
              onChange={(event) => setRuntimeField("nogui", event.target.value === "nogui")}
            >
              <option value="nogui">nogui 권장</option>
              <option value="gui">GUI 실행</option>
            </Select>
          </Field>
        </div>
      </Panel>
      <Panel
        title="실행 명령 미리보기"
        actions={
          <>
            <Button
              variant="primary"
              disabled={busyKeys.includes("runtime")}
              onClick={configuration.saveRuntime}
            >
              <Save />
              저장
            </Button>
            <Button onClick={() => copyText(preview)}>
              <Copy />
              복사
            </Button>
          </>
        }
      >
        <pre
          aria-label="실행 명령"
          className="surface-inset rounded-lg px-4 py-3 font-mono text-xs break-all whitespace-pre-wrap"
        >
          {preview}
        </pre>
      </Panel>
    </>
  );
}
