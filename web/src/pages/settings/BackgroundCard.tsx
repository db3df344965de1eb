import { Check, ImagePlus, RotateCcw, Trash2 } from "lucide-react";
import { useRef, useState, type ChangeEvent } from "react";
import {
  BACKGROUND_PRESETS,
  DEFAULT_BACKGROUND,
  deleteCustomBackground,
  loadBackgroundPreferences,
  saveBackgroundPreferences,
  storeCustomBackground,
  type BackgroundPreferences,
} from "../../background/background";
import { Button } from "../../components/Button";
import { Panel } from "../../components/Panel";
import { failureMessage } from "../../lib/failureMessage";

interface SliderProps {
  label: string;
  shown: string;
  min: number;
  max: number;
  value: number;
  onChange: (value: number) => void;
}

function Slider({ label, shown, min, max, value, onChange }: SliderProps) {
  return (
    <label className="block">
      <span className="mb-1.5 flex justify-between text-sm">
        <span className="font-medium">{label}</span>
        <span className="text-text-muted">{shown}</span>
      </span>
      <input
        type="range"
        className="w-full accent-primary"
        min={min}
        max={max}
        value={value}
        onChange={(event) => onChange(Number(event.target.value))}
      />
    </label>
  );
}

/** The window's background: a preset or an image of the user's, the veil, the blur and the panels. */
export function BackgroundCard() {
  const [background, setBackground] = useState<BackgroundPreferences>(loadBackgroundPreferences);
  // The record as last saved, also for a change that arrives after an image operation.
  const latest = useRef(background);
  const [status, setStatus] = useState("배경 설정은 이 PC의 Emberkeep에만 저장됩니다.");
  const [busy, setBusy] = useState(false);
  const picker = useRef<HTMLInputElement>(null);

  function save(record: BackgroundPreferences) {
    latest.current = saveBackgroundPreferences(record);
    setBackground(latest.current);
  }

  function updateBackground(change: Partial<BackgroundPreferences>) {
    save({ ...latest.current, ...change });
  }

  function reset() {
    save({ ...DEFAULT_BACKGROUND });
    setStatus("배경 표시 설정을 기본값으로 되돌렸습니다.");
  }

  async function chooseImage(event: ChangeEvent<HTMLInputElement>) {
    const file = event.target.files?.[0];
    if (!file) return;
    setBusy(true);
    try {
      await storeCustomBackground(file);
      updateBackground({ preset: "custom" });
      setStatus(`사용자 배경을 적용했습니다: ${file.name}`);
    } catch (failure) {
      setStatus(failureMessage(failure, "배경 이미지를 적용하지 못했습니다."));
    } finally {
      setBusy(false);
      event.target.value = "";
    }
  }

  async function deleteImage() {
    setBusy(true);
    try {
      await deleteCustomBackground();
      updateBackground({ preset: "graphite" });
      setStatus("사용자 배경을 삭제하고 그래파이트 배경으로 돌아왔습니다.");
    } catch (failure) {
      setStatus(failureMessage(failure, "사용자 배경을 삭제하지 못했습니다."));
    } finally {
      setBusy(false);
    }
  }

  return (
    <Panel
      title="화면 배경"
      description="기본 배경을 고르거나 원하는 이미지를 넣고, 내용이 잘 보이도록 어둡기와 흐림을 조절하세요."
      actions={
        <Button variant="ghost" title="배경 설정 초기화" onClick={reset}>
          <RotateCcw size={16} />
          초기화
        </Button>
      }
    >
      <div className="grid gap-3 sm:grid-cols-2 xl:grid-cols-4">
        {BACKGROUND_PRESETS.map((preset) => {
          const selected = background.preset === preset.id;
          return (
            <button
              key={preset.id}
              type="button"
              aria-pressed={selected}
              onClick={() => updateBackground({ preset: preset.id })}
              className={`surface-inset relative rounded-lg p-2 text-left transition-colors ${selected ? "border-primary" : ""}`}
            >
              <span className="block h-20 rounded-md" style={{ backgroundImage: preset.swatch }} />
              <span className="mt-2 block text-sm font-semibold">{preset.name}</span>
              <span className="block text-xs text-text-muted">{preset.description}</span>
              {selected && (
                <Check
                  size={18}
                  className="absolute top-3 right-3 rounded-full bg-primary p-0.5 text-on-primary"
                />
              )}
            </button>
          );
        })}
      </div>

      <div className="surface-inset mt-4 space-y-2 rounded-lg p-4">
        <div className="flex flex-wrap gap-2">
          <Button disabled={busy} onClick={() => picker.current?.click()}>
            <ImagePlus size={16} />
            사용자 이미지 선택
          </Button>
          <Button variant="ghost" disabled={busy} onClick={() => void deleteImage()}>
            <Trash2 size={16} />
            사용자 이미지 삭제
          </Button>
          <input
            ref={picker}
            type="file"
            hidden
            accept="image/png,image/jpeg,image/webp,image/gif"
            onChange={(event) => void chooseImage(event)}
          />
        </div>
        <p className="text-xs text-text-disabled">
          PNG, JPG, WebP, GIF · 최대 25MB · 선택한 이미지는 외부로 전송하지 않습니다.
        </p>
      </div>

      <div className="mt-4 grid gap-4 md:grid-cols-3">
        <Slider
          label="배경 어둡기"
          shown={`${Math.round(background.dim * 100)}%`}
          min={35}
          max={92}
          value={Math.round(background.dim * 100)}
          onChange={(value) => updateBackground({ dim: value / 100 })}
        />
        <Slider
          label="배경 흐림"
          shown={`${background.blur}px`}
          min={0}
          max={16}
          value={background.blur}
          onChange={(value) => updateBackground({ blur: value })}
        />
        <Slider
          label="패널 불투명도"
          shown={`${Math.round(background.panelOpacity * 100)}%`}
          min={8}
          max={65}
          value={Math.round(background.panelOpacity * 100)}
          onChange={(value) => updateBackground({ panelOpacity: value / 100 })}
        />
      </div>

      <p role="status" className="mt-4 text-sm text-text-muted">
        {status}
      </p>
    </Panel>
  );
}
