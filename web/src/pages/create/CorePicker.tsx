import { Badge } from "../../components/Badge";
import { Panel } from "../../components/Panel";
import { coreCatalogue, coreCategoryLabels, type CoreEntry } from "../cores/coreCatalogue";
import { HybridCoreWarning } from "../cores/HybridCoreWarning";

interface CorePickerProps {
  selected: CoreEntry;
  onSelect: (core: CoreEntry) => void;
}

/** The cores as cards, grouped by category. Beside the form, the column scrolls within the form's height. */
export function CorePicker({ selected, onSelect }: CorePickerProps) {
  return (
    <Panel
      title="서버 코어 선택"
      description="공식 API가 있는 코어는 자동 다운로드와 업데이트 확인을 지원합니다."
      className="flex flex-col"
    >
      <div className="-mx-1 grow basis-72 space-y-4 overflow-y-auto px-1 pb-1 contain-size not-last:mb-4">
        {Object.entries(coreCategoryLabels).map(([category, label]) => (
          <div key={category} role="group" aria-label={label} className="space-y-2">
            <h3 className="text-xs font-semibold text-text-muted">{label}</h3>
            {coreCatalogue
              .filter((core) => core.category === category)
              .map((core) => (
                <CoreCard
                  key={core.id}
                  core={core}
                  selected={core.id === selected.id}
                  onSelect={() => onSelect(core)}
                />
              ))}
          </div>
        ))}
      </div>
      {!selected.isMainstream && <HybridCoreWarning />}
    </Panel>
  );
}

function CoreCard({
  core,
  selected,
  onSelect,
}: {
  core: CoreEntry;
  selected: boolean;
  onSelect: () => void;
}) {
  return (
    <button
      type="button"
      aria-pressed={selected}
      onClick={onSelect}
      className={`surface-card-strong block w-full rounded-lg px-3.5 py-2.5 text-left transition-colors ${selected ? "border-primary bg-primary/10" : "hover:border-slate-600"}`}
    >
      <span className="flex items-center justify-between gap-2">
        <span className="text-sm font-semibold">{core.displayName}</span>
        {core.supportsAutoUpdate ? <Badge tone="green">자동 관리</Badge> : <Badge>수동 관리</Badge>}
      </span>
      <span className="mt-1 block text-xs text-text-muted">{core.description}</span>
    </button>
  );
}
