import { FileText, Save } from "lucide-react";
import { Badge } from "../../../components/Badge";
import { Button } from "../../../components/Button";
import { Field, Select, TextInput } from "../../../components/Field";
import { Panel } from "../../../components/Panel";
import type { SettingsFormProps } from "./BasicSettings";
import { boolSelectValue } from "./launchSettings";

type Control =
  | { kind: "text" }
  | { kind: "number"; min?: number; max?: number }
  | { kind: "choice"; options: [string, string][] }
  | { kind: "flag"; options: [string, string][] };

const FIELDS: readonly { label: string; key: string; control: Control }[] = [
  { label: "서버 이름표(MOTD)", key: "motd", control: { kind: "text" } },
  { label: "최대 플레이어", key: "max-players", control: { kind: "number", min: 1 } },
  { label: "서버 포트", key: "server-port", control: { kind: "number", min: 1, max: 65535 } },
  {
    label: "게임 모드",
    key: "gamemode",
    control: {
      kind: "choice",
      options: [
        ["survival", "서바이벌"],
        ["creative", "크리에이티브"],
        ["adventure", "어드벤처"],
        ["spectator", "관전자"],
      ],
    },
  },
  {
    label: "난이도",
    key: "difficulty",
    control: {
      kind: "choice",
      options: [
        ["peaceful", "평화로움"],
        ["easy", "쉬움"],
        ["normal", "보통"],
        ["hard", "어려움"],
      ],
    },
  },
  {
    label: "온라인 모드",
    key: "online-mode",
    control: {
      kind: "flag",
      options: [
        ["true", "켜기"],
        ["false", "끄기"],
      ],
    },
  },
  {
    label: "화이트리스트",
    key: "white-list",
    control: {
      kind: "flag",
      options: [
        ["false", "사용 안 함"],
        ["true", "사용"],
      ],
    },
  },
  {
    label: "하드코어",
    key: "hardcore",
    control: {
      kind: "flag",
      options: [
        ["false", "끄기"],
        ["true", "켜기"],
      ],
    },
  },
  {
    label: "PVP",
    key: "pvp",
    control: {
      kind: "flag",
      options: [
        ["true", "허용"],
        ["false", "차단"],
      ],
    },
  },
  {
    label: "커맨드 블록",
    key: "enable-command-block",
    control: {
      kind: "flag",
      options: [
        ["false", "끄기"],
        ["true", "켜기"],
      ],
    },
  },
  {
    label: "비행 허용",
    key: "allow-flight",
    control: {
      kind: "flag",
      options: [
        ["false", "차단"],
        ["true", "허용"],
      ],
    },
  },
  {
    label: "네더",
    key: "allow-nether",
    control: {
      kind: "flag",
      options: [
        ["true", "허용"],
        ["false", "차단"],
      ],
    },
  },
  { label: "시야 거리", key: "view-distance", control: { kind: "number" } },
  { label: "시뮬레이션 거리", key: "simulation-distance", control: { kind: "number" } },
  { label: "스폰 보호 범위", key: "spawn-protection", control: { kind: "number", min: 0 } },
];

/** The main server.properties entries, on the same working copy as the full editor. */
export function PropertiesSettings({
  configuration,
  busyKeys,
  running,
  onOpenFile,
}: SettingsFormProps & { running: boolean; onOpenFile: () => void }) {
  const { propertiesEdit, setProperty, propertiesDirty } = configuration;
  return (
    <div className="grid gap-5 lg:grid-cols-[2fr_1fr]">
      <Panel
        title="server.properties"
        description="서버의 게임 규칙과 접속 설정을 한국어로 바꿀 수 있습니다. 저장한 내용은 서버를 재시작한 뒤 적용됩니다."
        actions={propertiesDirty && <Badge tone="amber">저장하지 않은 변경 사항</Badge>}
      >
        <div className="grid gap-4 md:grid-cols-2">
          {FIELDS.map(({ label, key, control }) => {
            const value = propertiesEdit[key] ?? "";
            const set = (text: string) => setProperty(key, text);
            return (
              <Field key={key} label={label}>
                {control.kind === "text" || control.kind === "number" ? (
                  <TextInput
                    type={control.kind}
                    min={control.kind === "number" ? control.min : undefined}
                    max={control.kind === "number" ? control.max : undefined}
                    value={value}
                    onChange={(event) => set(event.target.value)}
                  />
                ) : (
                  <Select
                    value={control.kind === "flag" ? boolSelectValue(value) : value}
                    onChange={(event) => set(event.target.value)}
                  >
                    {control.options.map(([option, optionLabel]) => (
                      <option key={option} value={option}>
                        {optionLabel}
                      </option>
                    ))}
                  </Select>
                )}
              </Field>
            );
          })}
        </div>
      </Panel>
      <Panel title="파일 작업">
        <p className="text-sm text-text-muted">
          저장하기 전에 기존 파일을 <span className="font-mono">backups/properties</span> 폴더에 보관하며,
          화면에 없는 항목과 기존 주석은 그대로 유지됩니다.
        </p>
        {running && (
          <p className="mt-3 text-sm text-amber-200">
            서버가 실행 중입니다. 저장은 가능하지만 변경 사항은 재시작 후 적용됩니다.
          </p>
        )}
        <div className="mt-4 flex flex-wrap gap-2">
          <Button
            variant="primary"
            disabled={busyKeys.includes("properties") || !propertiesDirty}
            onClick={configuration.saveProperties}
          >
            <Save />
            프로퍼티 저장
          </Button>
          <Button onClick={onOpenFile}>
            <FileText />
            원본 파일 열기
          </Button>
        </div>
      </Panel>
    </div>
  );
}
