import { FileCog, RefreshCw, Save, ShieldAlert, TriangleAlert } from "lucide-react";
import { useState } from "react";
import type { AntiXrayConfig, AntiXrayStatus } from "../../../api/records";
import { Badge } from "../../../components/Badge";
import { Button } from "../../../components/Button";
import { Field, Select, TextInput } from "../../../components/Field";
import { Panel } from "../../../components/Panel";
import { Switch, WarningNote } from "../../../components/Switch";
import { TextArea } from "../../../components/TextArea";
import {
  antiXrayPreset,
  blockListText,
  changeEngineMode,
  CONTAINER_BLOCKS,
  detectProtectionLevel,
  hasCaveAirProtection,
  parseBlockList,
  setCaveAirProtection,
  type ProtectionLevel,
} from "./antiXray";

export interface AntiXrayEditorPanelProps {
  status: AntiXrayStatus;
  config: AntiXrayConfig;
  dirty: boolean;
  busy: boolean;
  running: boolean;
  onChange: (config: AntiXrayConfig) => void;
  onSave: () => void;
  onRefresh: () => void;
  onOpenFile: () => void;
}

const levelCards: readonly { level: ProtectionLevel; title: string; description: string }[] = [
  { level: "off", title: "꺼짐", description: "Paper 기본값입니다. 광물 위치를 가리지 않습니다." },
  {
    level: "light",
    title: "가벼운 보호",
    description: "엔진 모드 1로 완전히 묻힌 광물을 가립니다. 서버 부담이 가장 적습니다.",
  },
  {
    level: "strong",
    title: "강력 보호",
    description: "가짜 블록으로 실제 광물 위치를 흐립니다. 공개 서버에 권장합니다.",
  },
];

/** The anti-xray settings of a Paper-family server. Every edit reports the whole new settings record. */
export function AntiXrayEditorPanel(props: AntiXrayEditorPanelProps) {
  const { status, config, dirty, busy, running, onChange } = props;

  if (!status.supported) {
    return (
      <Panel title="Paper 계열 서버에서 사용할 수 있습니다">
        <p className="text-sm">
          Paper 내장 안티 엑스레이 설정은 Paper, Purpur, Folia 코어에서 지원합니다. Fabric·Forge 서버는 해당
          로더용 안티 엑스레이 모드를 사용해야 합니다.
        </p>
        <p className="mt-2 text-sm text-text-muted">{status.message}</p>
      </Panel>
    );
  }

  const level = detectProtectionLevel(config, status.supportsEngineMode3);
  const off = !config.enabled;
  const mode1 = config.engineMode === 1;
  const saveButton = (label: string) => (
    <Button variant="primary" disabled={busy || !dirty} onClick={props.onSave}>
      <Save />
      {label}
    </Button>
  );

  return (
    <Panel>
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0 flex-1 basis-72">
          <div className="flex flex-wrap items-center gap-2">
            <h2 className="text-lg font-semibold">안티 엑스레이</h2>
            {config.enabled ? <Badge tone="green">보호 중</Badge> : <Badge>꺼짐</Badge>}
            <Badge tone="blue">{status.layout === "legacy" ? "Paper 1.18 방식" : "Paper 최신 방식"}</Badge>
            {dirty && <Badge tone="amber">저장하지 않은 변경 사항</Badge>}
          </div>
          <p className="mt-1 text-sm text-text-muted">
            Paper가 플레이어에게 보내는 청크의 광물 정보를 가려 엑스레이 리소스팩과 모드의 효과를 줄입니다.
          </p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button disabled={busy} onClick={props.onRefresh}>
            <RefreshCw className={busy ? "animate-spin" : ""} />
            다시 읽기
          </Button>
          <Button onClick={props.onOpenFile}>
            <FileCog />
            설정 파일
          </Button>
          {saveButton("저장")}
        </div>
      </div>

      <div className="surface-inset mt-4 space-y-1 rounded-lg px-4 py-3 text-sm">
        <p>{status.message}</p>
        <p className="font-mono text-xs break-all text-text-muted">{status.configPath || "설정 파일 없음"}</p>
        {status.backupPath && (
          <p className="text-xs break-all text-text-muted">
            백업: <span className="font-mono">{status.backupPath}</span>
          </p>
        )}
        <p className="text-xs text-text-disabled">저장 전 자동 백업</p>
      </div>

      {running && (
        <div className="mt-4 flex gap-3 rounded-lg border border-amber-500/30 bg-amber-500/10 px-4 py-3 text-sm text-amber-100">
          <TriangleAlert className="size-4 shrink-0" />
          <div>
            <p className="font-semibold">서버를 재시작해야 적용됩니다.</p>
            <p>
              지금 저장해도 현재 접속자에게는 바로 적용되지 않습니다. 저장 후 정상 종료하고 다시 시작하세요.
              /reload는 사용하지 마세요.
            </p>
          </div>
        </div>
      )}

      <section className="mt-6">
        <div className="flex flex-wrap items-center gap-2">
          <h3 className="font-semibold">보호 수준</h3>
          {level === "custom" && <Badge tone="amber">직접 설정</Badge>}
        </div>
        <p className="mt-0.5 text-sm text-text-muted">
          처음 설정한다면 강력 보호를 선택한 뒤 그대로 저장하세요.
        </p>
        <div
          role="radiogroup"
          aria-label="안티 엑스레이 보호 수준"
          className="mt-3 grid gap-3 md:grid-cols-3"
        >
          {levelCards.map((card) => (
            <button
              key={card.level}
              type="button"
              role="radio"
              aria-checked={level === card.level}
              onClick={() => onChange(antiXrayPreset(card.level, status.supportsEngineMode3, config))}
              className={`surface-inset rounded-lg px-4 py-3 text-left transition-colors ${level === card.level ? "border-primary! bg-primary/10" : "hover:border-primary/50"}`}
            >
              <span className="block font-semibold">{card.title}</span>
              <span className="mt-1 block text-xs text-text-muted">{card.description}</span>
            </button>
          ))}
        </div>
      </section>

      <section className="mt-6">
        <h3 className="font-semibold">세부 설정</h3>
        <p className="mt-0.5 text-sm text-text-muted">
          값을 직접 바꾸면 보호 수준이 사용자 설정으로 표시됩니다.
        </p>
        <div className="mt-3 grid gap-4 md:grid-cols-3">
          <Field label="엔진 모드" hint="Paper anti-xray.engine-mode">
            <Select
              disabled={off}
              value={config.engineMode}
              onChange={(event) => onChange(changeEngineMode(config, Number(event.target.value)))}
            >
              <option value={1}>모드 1 · 가벼운 광물 숨김</option>
              <option value={2}>모드 2 · 블록 무작위 치환</option>
              {status.supportsEngineMode3 && <option value={3}>모드 3 · 층 단위 치환 및 압축 개선</option>}
            </Select>
          </Field>
          <Field label="적용 최고 높이" hint="16단위 · 오버월드 기준">
            <span className="flex items-center gap-2">
              <TextInput
                type="number"
                min={16}
                max={320}
                step={16}
                disabled={off}
                value={config.maxBlockHeight}
                onChange={(event) => onChange({ ...config, maxBlockHeight: Number(event.target.value) })}
              />
              <span className="text-sm text-text-muted">Y</span>
            </span>
          </Field>
          <Field label="블록 갱신 반경" hint="운영 서버는 2 권장">
            <Select
              disabled={off}
              value={config.updateRadius}
              onChange={(event) => onChange({ ...config, updateRadius: Number(event.target.value) })}
            >
              <option value={1}>1 · 정보 노출 감소</option>
              <option value={2}>2 · 호환성 권장</option>
            </Select>
          </Field>
        </div>
        <div className="mt-4 grid gap-3 md:grid-cols-2">
          <Switch
            label="네더 광물도 보호"
            description="고대 잔해, 네더 금광석과 석영 광석용 설정을 차원 파일에 함께 저장합니다."
            disabled={off}
            checked={config.protectNether}
            onChange={(protectNether) => onChange({ ...config, protectNether })}
          />
          <Switch
            label="용암 옆 블록도 가리기"
            description="용암 표면에서 보이는 광물을 더 가리지만 일부 리소스팩에서는 어색하게 보일 수 있습니다."
            disabled={off}
            checked={config.lavaObscures}
            onChange={(lavaObscures) => onChange({ ...config, lavaObscures })}
          />
          <Switch
            label="권한 보유자 우회 허용"
            description="paper.antixray.bypass 권한이 있는 관리자는 실제 광물 정보를 볼 수 있습니다."
            disabled={off}
            checked={config.usePermission}
            onChange={(usePermission) => onChange({ ...config, usePermission })}
          />
          <Switch
            label="동굴에 노출된 광물까지 보호"
            description="모드 2·3에서 air를 숨길 블록에 추가합니다. 일부 플레이어의 FPS가 낮아질 수 있습니다."
            warning
            disabled={off || mode1}
            checked={hasCaveAirProtection(config)}
            onChange={(on) => onChange(setCaveAirProtection(config, on))}
          />
        </div>
        <div className="mt-4 grid gap-4 md:grid-cols-2">
          <div>
            <BlockListField
              label="숨길 블록"
              hint={`${config.hiddenBlocks.length}개 · 한 줄에 하나`}
              ids={config.hiddenBlocks}
              disabled={off}
              onChange={(hiddenBlocks) => onChange({ ...config, hiddenBlocks })}
            />
            {!mode1 && config.hiddenBlocks.some((id) => CONTAINER_BLOCKS.includes(id)) && (
              <WarningNote>
                모드 2·3에서는 상자와 스포너를 숨길 블록이 아닌 대체 대상 블록에 넣어야 합니다.
              </WarningNote>
            )}
          </div>
          <BlockListField
            label="대체 대상 블록"
            hint={
              mode1 ? "모드 1에서는 사용하지 않음" : `${config.replacementBlocks.length}개 · 한 줄에 하나`
            }
            ids={config.replacementBlocks}
            placeholder={"stone\ndeepslate\ntuff"}
            disabled={off || mode1}
            onChange={(replacementBlocks) => onChange({ ...config, replacementBlocks })}
          />
        </div>
      </section>

      <div className="mt-6 flex flex-wrap items-center justify-between gap-3 border-t border-border pt-4">
        <p className="flex min-w-0 flex-1 basis-72 gap-2 text-xs text-text-muted">
          <ShieldAlert className="size-4 shrink-0" />
          안티 엑스레이는 대부분의 엑스레이를 줄이지만 완전한 치트 방지는 아닙니다. 설정은 서버 재시작 후
          적용됩니다.
        </p>
        {saveButton("안티 엑스레이 저장")}
      </div>
    </Panel>
  );
}

interface BlockListFieldProps {
  label: string;
  hint: string;
  ids: readonly string[];
  placeholder?: string;
  disabled: boolean;
  onChange: (ids: string[]) => void;
}

/**
 * A block list as one id a line. While the box has the focus it keeps the text as typed (the list follows it
 * at once); leaving the box shows the list in its tidy form.
 */
function BlockListField({ label, hint, ids, placeholder, disabled, onChange }: BlockListFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <Field label={label} hint={hint}>
      <TextArea
        rows={12}
        spellCheck={false}
        className="font-mono"
        placeholder={placeholder}
        disabled={disabled}
        value={draft ?? blockListText(ids)}
        onFocus={(event) => setDraft(event.target.value)}
        onChange={(event) => {
          setDraft(event.target.value);
          onChange(parseBlockList(event.target.value));
        }}
        onBlur={() => setDraft(null)}
      />
    </Field>
  );
}
