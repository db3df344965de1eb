import {
  Copy,
  ExternalLink,
  FolderOpen,
  FolderSearch,
  Map as MapIcon,
  RefreshCw,
  Settings,
} from "lucide-react";
import { useState } from "react";
import type { ServerInstance } from "../../../api/records";
import { Badge } from "../../../components/Badge";
import { BusyIcon } from "../../../components/BusyIcon";
import { Button } from "../../../components/Button";
import { Field, TextInput } from "../../../components/Field";
import { Panel } from "../../../components/Panel";
import { WarningNote } from "../../../components/Switch";
import { formatSize } from "../../../lib/format";
import { useSystemTexts } from "../../../lib/systemTexts";
import { useShellFacts } from "../../../shell/shellFacts";
import { copyText } from "../settings/copyText";
import { isFullyStopped } from "../serverStatus";
import type { ServerOperations } from "../useServerOperations";
import { MAP_INSTALL_KEY, WORLD_IMPORT_KEY, WORLD_SELECT_KEY, type WorldsAndMap } from "./useWorldsAndMap";
import { mapBadge, mapInstallButton, worldChangeBlocked } from "./worldsAndMap";

interface WorldsTabProps {
  server: ServerInstance;
  worlds: WorldsAndMap;
  busyKeys: readonly string[];
  operations: ServerOperations;
}

export function WorldsTab(props: WorldsTabProps) {
  return (
    <>
      <div className="grid gap-5 xl:grid-cols-[2fr_3fr]">
        <WorldImportCard {...props} />
        <LiveMapCard {...props} />
      </div>
      <WorldFoldersCard {...props} />
    </>
  );
}

/** Where the shell has no folder dialog, as in a run without a desktop: the folder's path is typed. */
function TypedFolderImport({ server, worlds, busyKeys }: Omit<WorldsTabProps, "operations">) {
  const [path, setPath] = useState("");
  const { worldFolderPlaceholder } = useSystemTexts();
  const blocked = worldChangeBlocked(server.status, busyKeys, [WORLD_IMPORT_KEY]);
  return (
    <form
      className="flex flex-wrap items-end gap-2"
      onSubmit={(event) => {
        event.preventDefault();
        void worlds.importTypedFolder(path).then((imported) => imported && setPath(""));
      }}
    >
      <Field label="월드 폴더 경로" className="min-w-64 flex-1">
        <TextInput
          className="font-mono"
          spellCheck={false}
          placeholder={worldFolderPlaceholder}
          value={path}
          onChange={(event) => setPath(event.target.value)}
        />
      </Field>
      <Button type="submit" disabled={blocked || path.trim() === ""}>
        <BusyIcon icon={FolderOpen} busy={busyKeys.includes(WORLD_IMPORT_KEY)} />
        가져오기
      </Button>
    </form>
  );
}

function WorldImportCard({ server, worlds, busyKeys }: WorldsTabProps) {
  const { folderDialog } = useShellFacts();
  const stopped = isFullyStopped(server.status);
  const candidate = worlds.worldCandidate;
  const selecting = busyKeys.includes(WORLD_SELECT_KEY);
  const importing = busyKeys.includes(WORLD_IMPORT_KEY);

  return (
    <Panel
      title="기존 월드 가져오기"
      description="싱글플레이 월드나 다른 서버의 월드 폴더를 선택하세요. 폴더 안에 level.dat이 있어야 하며, 현재 월드는 교체하기 전에 백업합니다."
    >
      {folderDialog ? (
        <Button
          disabled={worldChangeBlocked(server.status, busyKeys, [WORLD_SELECT_KEY, WORLD_IMPORT_KEY])}
          onClick={worlds.chooseWorldFolder}
        >
          <BusyIcon icon={FolderSearch} busy={selecting} />
          월드 폴더 선택
        </Button>
      ) : (
        <TypedFolderImport server={server} worlds={worlds} busyKeys={busyKeys} />
      )}
      {!stopped && (
        <WarningNote>월드 손상을 막기 위해 서버가 완전히 꺼져 있을 때만 변경할 수 있습니다.</WarningNote>
      )}
      {candidate && (
        <div aria-label="선택한 월드" role="group" className="surface-inset mt-4 rounded-lg p-4 text-sm">
          <p className="flex items-center gap-2">
            <strong className="truncate">{candidate.name}</strong>
            <Badge tone="green">정상 월드</Badge>
          </p>
          <p title={candidate.sourcePath} className="mt-1 truncate font-mono text-xs text-text-muted">
            {candidate.sourcePath}
          </p>
          <ul className="mt-2 grid grid-cols-2 gap-1 text-xs">
            <li>크기: {formatSize(candidate.sizeBytes)}</li>
            <li>플레이어 데이터: {candidate.playerDataCount}개</li>
            <li>네더: {candidate.hasNether ? "포함" : "없음"}</li>
            <li>엔드: {candidate.hasEnd ? "포함" : "없음"}</li>
          </ul>
          <div className="mt-3 flex flex-wrap gap-2">
            <Button onClick={worlds.clearCandidate}>선택 취소</Button>
            <Button
              variant="primary"
              disabled={worldChangeBlocked(server.status, busyKeys, [WORLD_IMPORT_KEY])}
              onClick={worlds.importCandidate}
            >
              <BusyIcon icon={FolderOpen} busy={importing} />이 월드 사용
            </Button>
          </div>
        </div>
      )}
    </Panel>
  );
}

function LiveMapCard({ server, worlds, busyKeys, operations }: WorldsTabProps) {
  const { mapStatus: status } = worlds;
  const badge = mapBadge(status);
  const installing = busyKeys.includes(MAP_INSTALL_KEY);
  const install = mapInstallButton(status, server.status, installing);
  const showFrame = worlds.mapPreviewOpen && status.installed;

  return (
    <Panel
      title="실시간 지도 보기"
      description={status.message}
      actions={<Badge tone={badge.tone}>{badge.text}</Badge>}
    >
      <div className="flex flex-wrap gap-2">
        <Button onClick={worlds.loadWorldsAndMap}>
          <RefreshCw />
          상태 확인
        </Button>
        {install && (
          <Button variant="primary" disabled={install.disabled} onClick={worlds.installMapPlugin}>
            <BusyIcon icon={MapIcon} busy={installing} />
            {install.label}
          </Button>
        )}
        {status.installed && (
          <Button onClick={() => void operations.openServerPath(server.id, "dynmap")}>
            <Settings />
            지도 설정
          </Button>
        )}
      </div>
      <div className="mt-4 grid gap-4 2xl:grid-cols-[minmax(0,2fr)_minmax(0,3fr)]">
        <div aria-label="지도 주소" role="group" className="surface-inset space-y-3 rounded-lg p-4 text-sm">
          <MapAddress label="내 PC에서 보기" url={status.localUrl} />
          <MapAddress label="같은 네트워크에서 보기" url={status.lanUrl} />
          <div className="flex flex-wrap gap-2">
            <Button disabled={!status.installed} onClick={worlds.togglePreview}>
              {worlds.mapPreviewOpen ? "미리보기 닫기" : "미리보기 열기"}
            </Button>
            <Button disabled={!status.installed} onClick={worlds.openMapInBrowser}>
              <ExternalLink />
              브라우저에서 열기
            </Button>
            <Button disabled={!status.installed} onClick={() => copyText(status.lanUrl)}>
              <Copy />
              주소 복사
            </Button>
          </div>
          {status.installed && (
            <p className="text-xs text-text-muted">
              지도 위에서 드래그로 이동하고, 마우스 휠로 확대/축소할 수 있습니다.
            </p>
          )}
          {status.installed && server.status !== "running" && (
            <p className="text-xs text-amber-200">서버가 꺼져 있으면 지도가 열리지 않습니다.</p>
          )}
        </div>
        {showFrame ? (
          <iframe
            title="Emberkeep 실시간 지도"
            src={status.localUrl}
            className="h-[360px] w-full rounded-lg border border-zinc-500/30"
          />
        ) : (
          <p className="surface-inset grid min-h-[220px] place-items-center rounded-lg px-6 text-center text-sm text-text-muted">
            월드의 실시간 지도를 보려면 Emberkeep 지도를 설치하고 서버를 켠 뒤 미리보기를 여세요.
          </p>
        )}
      </div>
    </Panel>
  );
}

function MapAddress({ label, url }: { label: string; url: string }) {
  return (
    <div>
      <p className="text-xs text-text-muted">{label}</p>
      <p title={url} className="truncate font-mono">
        {url}
      </p>
    </div>
  );
}

function WorldFoldersCard({ server, worlds, operations }: WorldsTabProps) {
  return (
    <Panel
      title="월드 폴더"
      actions={
        <>
          <Button onClick={worlds.loadWorldsAndMap}>
            <RefreshCw />
            새로고침
          </Button>
          <Button onClick={() => void operations.openServerPath(server.id, "worlds")}>
            <FolderOpen />
            서버 폴더
          </Button>
        </>
      }
    >
      {worlds.worlds.length === 0 ? (
        <p className="text-sm text-text-muted">감지된 월드 폴더가 없습니다.</p>
      ) : (
        <ul className="grid gap-3 sm:grid-cols-2 xl:grid-cols-3">
          {worlds.worlds.map((world) => (
            <li key={world.path} className="surface-inset min-w-0 rounded-lg px-4 py-3 text-sm">
              <p title={world.path} className="truncate font-semibold">
                {world.name}
              </p>
              <p className="mt-1 text-xs">차원: {world.dimension}</p>
              <p className="text-xs text-text-muted">크기: {formatSize(world.sizeBytes)}</p>
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}
