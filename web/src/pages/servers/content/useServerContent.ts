import { useCallback, useState } from "react";
import { commandApi } from "../../../api/commandApi";
import type { ModInfo, PluginFile, ServerInstance } from "../../../api/records";
import { askYesNo } from "../../../shell/dialogs";
import { fileToBytes } from "../../../shell/requestBody";
import type { PageActivity } from "../usePageActivity";
import { planPluginUpload, pluginsAddedMessage } from "./pluginUpload";

export const PLUGINS_BUSY_KEY = "plugins";
export const MODS_BUSY_KEY = "mods";

/** A server's plugin and mod jars, and what the user can do to them. */
export interface ServerContent {
  installedPlugins: readonly PluginFile[];
  installedMods: readonly ModInfo[];
  /** Rereads the plugin list. Fails when it cannot be read, and then leaves the list as it was. */
  reloadPlugins: () => Promise<void>;
  /** As `reloadPlugins`, but a failure is swallowed: it runs unasked with every refresh of the list. */
  loadPlugins: () => Promise<void>;
  loadMods: () => Promise<void>;
  addPlugins: (files: readonly File[]) => Promise<void>;
  removePlugin: (fileName: string) => Promise<void>;
  installMods: () => Promise<void>;
  removeMod: (fileName: string) => Promise<void>;
}

export function useServerContent(server: ServerInstance, activity: PageActivity): ServerContent {
  const { busy, setPageMessage, reportFailure } = activity;
  const serverId = server.id;
  const [installedPlugins, setInstalledPlugins] = useState<PluginFile[]>([]);
  const [installedMods, setInstalledMods] = useState<ModInfo[]>([]);

  const reloadPlugins = useCallback(async () => {
    setInstalledPlugins(await commandApi.listPlugins(serverId));
  }, [serverId]);
  const loadPlugins = useCallback(() => reloadPlugins().catch(() => undefined), [reloadPlugins]);
  const loadMods = useCallback(async () => {
    try {
      setInstalledMods(await commandApi.listInstalledMods(serverId));
    } catch {
      // Unasked, like every list load of the tabs: the previous list stays.
    }
  }, [serverId]);

  async function addPlugins(files: readonly File[]) {
    const plan = planPluginUpload(files, server.status === "running");
    if (plan.kind === "nothing") return;
    if (plan.kind === "refused") return setPageMessage(plan.message);

    await busy.during(PLUGINS_BUSY_KEY, async () => {
      try {
        // One after the other: each file is read only when its turn comes, and a failure stops the rest.
        for (const jar of plan.jars)
          await commandApi.addPluginFile(serverId, jar.name, await fileToBytes(jar));
      } catch (failure) {
        return reportFailure(failure, "플러그인 추가에 실패했습니다.");
      }
      await loadPlugins();
      setPageMessage(pluginsAddedMessage(plan.jars.length), "success");
    });
  }

  async function removePlugin(fileName: string) {
    if (!askYesNo(`"${fileName}" 플러그인을 삭제할까요?`)) return;
    try {
      await commandApi.removePlugin(serverId, fileName);
    } catch (failure) {
      return reportFailure(failure, "플러그인을 삭제하지 못했습니다.");
    }
    await loadPlugins();
  }

  async function installMods() {
    await busy.during(MODS_BUSY_KEY, async () => {
      try {
        setInstalledMods(await commandApi.installMods(serverId));
        setPageMessage("Fabric 추천 모드 설치가 끝났습니다.", "success");
      } catch (failure) {
        reportFailure(failure, "모드 설치에 실패했습니다.");
      }
    });
  }

  async function removeMod(fileName: string) {
    if (!askYesNo(`"${fileName}" 모드를 삭제할까요?`)) return;
    try {
      await commandApi.removeMod(serverId, fileName);
    } catch (failure) {
      return reportFailure(failure, "모드를 삭제하지 못했습니다.");
    }
    await loadMods();
  }

  return {
    installedPlugins,
    installedMods,
    reloadPlugins,
    loadPlugins,
    loadMods,
    addPlugins,
    removePlugin,
    installMods,
    removeMod,
  };
}
