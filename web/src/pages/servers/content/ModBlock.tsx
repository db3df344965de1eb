import { FolderOpen, PackagePlus, RefreshCw } from "lucide-react";
import { Badge } from "../../../components/Badge";
import { BusyIcon } from "../../../components/BusyIcon";
import { Button } from "../../../components/Button";
import { Panel } from "../../../components/Panel";
import { WarningNote } from "../../../components/Switch";
import { recommendedMods } from "../../create/recommendedMods";
import { DeleteButton } from "./PluginBlock";
import { MODS_BUSY_KEY, type ServerContent } from "./useServerContent";

interface ModBlockProps {
  content: ServerContent;
  coreId: string;
  running: boolean;
  busyKeys: readonly string[];
  onOpenFolder: () => void;
}

/** The recommended Fabric set and the jars in the mods folder. */
export function ModBlock({ content, coreId, running, busyKeys, onOpenFolder }: ModBlockProps) {
  const busy = busyKeys.includes(MODS_BUSY_KEY);
  const fabric = coreId === "fabric";

  return (
    <div className="grid gap-5 lg:grid-cols-2">
      <Panel title="추천 모드">
        <div className="flex flex-wrap gap-2">
          {recommendedMods.map(({ name }) => (
            <Badge key={name} tone="green">
              {name}
            </Badge>
          ))}
        </div>
        <div className="mt-4 flex flex-wrap gap-2">
          <Button variant="primary" disabled={running || !fabric || busy} onClick={content.installMods}>
            <BusyIcon icon={PackagePlus} busy={busy} />
            Fabric 추천 설치
          </Button>
          <Button onClick={onOpenFolder}>
            <FolderOpen />
            폴더
          </Button>
        </div>
        {!fabric && <p className="mt-3 text-sm text-text-muted">자동 설치는 Fabric부터 지원합니다.</p>}
        {running && <WarningNote>서버 실행 중에는 모드 교체를 막습니다.</WarningNote>}
      </Panel>
      <Panel
        title="설치된 모드"
        actions={
          <Button disabled={busy} onClick={content.loadMods}>
            <RefreshCw />
            새로고침
          </Button>
        }
      >
        {content.installedMods.length === 0 ? (
          <p className="text-sm text-text-muted">설치된 모드가 없습니다.</p>
        ) : (
          <ul className="space-y-2">
            {content.installedMods.map(({ name, fileName }) => (
              <li
                key={fileName}
                className="surface-inset flex items-center gap-3 rounded-lg px-3 py-2 text-sm"
              >
                <span className="min-w-0 flex-1">
                  <span className="block truncate font-semibold">{name}</span>
                  <span title={fileName} className="block truncate font-mono text-xs text-text-muted">
                    {fileName}
                  </span>
                </span>
                <DeleteButton disabled={running || busy} onClick={() => content.removeMod(fileName)} />
              </li>
            ))}
          </ul>
        )}
      </Panel>
    </div>
  );
}
