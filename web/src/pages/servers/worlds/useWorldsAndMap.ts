import { useCallback, useState } from "react";
import { commandApi } from "../../../api/commandApi";
import type { MapPluginStatus, ServerInstance, WorldFolderCandidate, WorldInfo } from "../../../api/records";
import { askYesNo } from "../../../shell/dialogs";
import { isFullyStopped } from "../serverStatus";
import type { PageActivity } from "../usePageActivity";
import { defaultMapStatus, folderName, importDoneMessage, importQuestion } from "./worldsAndMap";

export const WORLD_SELECT_KEY = "world-select";
export const WORLD_IMPORT_KEY = "world-import";
export const MAP_INSTALL_KEY = "dynmap";

export interface WorldsAndMap {
  worlds: readonly WorldInfo[];
  worldCandidate: WorldFolderCandidate | null;
  mapStatus: MapPluginStatus;
  mapPreviewOpen: boolean;
  /** Rereads the world list and the map status together; either failing leaves both as they were. */
  loadWorldsAndMap: () => Promise<void>;
  chooseWorldFolder: () => Promise<void>;
  clearCandidate: () => void;
  importCandidate: () => Promise<void>;
  /** Imports the folder at a typed path, where no folder dialog can choose one; answers whether it did. */
  importTypedFolder: (path: string) => Promise<boolean>;
  installMapPlugin: () => Promise<void>;
  openMapInBrowser: () => Promise<void>;
  togglePreview: () => void;
}

export function useWorldsAndMap(
  server: ServerInstance,
  { busy, setPageMessage, reportFailure }: PageActivity,
  reloadPlugins: () => Promise<void>,
): WorldsAndMap {
  const serverId = server.id;
  const [worlds, setWorlds] = useState<WorldInfo[]>([]);
  const [worldCandidate, setWorldCandidate] = useState<WorldFolderCandidate | null>(null);
  const [mapStatus, setMapStatus] = useState(defaultMapStatus);
  const [mapPreviewOpen, setMapPreviewOpen] = useState(false);

  /** Fails when either answer fails. */
  const reload = useCallback(async () => {
    const [listed, status] = await Promise.all([
      commandApi.listWorlds(serverId),
      commandApi.readDynmapStatus(serverId),
    ]);
    setWorlds(listed);
    setMapStatus(status);
  }, [serverId]);
  const loadWorldsAndMap = useCallback(() => reload().catch(() => undefined), [reload]);

  async function chooseWorldFolder() {
    if (!isFullyStopped(server.status))
      return setPageMessage("서버를 완전히 종료한 뒤 기존 월드를 가져올 수 있습니다.");
    await busy.during(WORLD_SELECT_KEY, async () => {
      try {
        const candidate = await commandApi.selectWorldFolder();
        if (!candidate) return; // The user closed the picker.
        setWorldCandidate(candidate);
        setPageMessage("월드 폴더를 확인했습니다. 아래 정보를 확인한 뒤 적용하세요.", "success");
      } catch (failure) {
        reportFailure(failure, "월드 폴더를 확인하지 못했습니다.");
      }
    });
  }

  /** Asks, then replaces the server's world with the folder at `sourcePath`; answers whether it did. */
  async function importFolder(sourcePath: string, name: string): Promise<boolean> {
    if (!isFullyStopped(server.status)) {
      setPageMessage("서버를 완전히 종료한 뒤 월드를 변경할 수 있습니다.");
      return false;
    }
    if (!askYesNo(importQuestion(name))) return false;
    let imported = false;
    await busy.during(WORLD_IMPORT_KEY, async () => {
      try {
        const result = await commandApi.importWorld(serverId, sourcePath);
        imported = true;
        setWorldCandidate(null);
        await reload();
        setPageMessage(importDoneMessage(result), "success");
      } catch (failure) {
        reportFailure(failure, "월드 가져오기에 실패했습니다.");
      }
    });
    return imported;
  }

  async function importCandidate() {
    if (worldCandidate) await importFolder(worldCandidate.sourcePath, worldCandidate.name);
  }

  async function installMapPlugin() {
    await busy.during(MAP_INSTALL_KEY, async () => {
      try {
        await commandApi.installDynmapPlugin(serverId);
        setMapPreviewOpen(false); // The frame would show the page of the plugin that was replaced.
        await Promise.all([reloadPlugins(), reload()]);
        setPageMessage(
          "Emberkeep 지도 플러그인을 plugins 폴더에 설치했습니다. 서버를 다시 시작하면 실시간 지도가 열립니다.",
          "success",
        );
      } catch (failure) {
        reportFailure(failure, "지도 플러그인 설치에 실패했습니다.");
      }
    });
  }

  async function openMapInBrowser() {
    try {
      await commandApi.openDynmapMap(serverId);
    } catch (failure) {
      reportFailure(failure, "실시간 지도를 열지 못했습니다.");
    }
  }

  return {
    worlds,
    worldCandidate,
    mapStatus,
    mapPreviewOpen,
    loadWorldsAndMap,
    chooseWorldFolder,
    clearCandidate: () => setWorldCandidate(null),
    importCandidate,
    importTypedFolder: (path) => importFolder(path.trim(), folderName(path)),
    installMapPlugin,
    openMapInBrowser,
    togglePreview: () => setMapPreviewOpen((open) => !open),
  };
}
