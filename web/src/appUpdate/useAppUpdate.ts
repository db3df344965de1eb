import { useEffect, useState, useSyncExternalStore } from "react";
import { commandApi } from "../api/commandApi";
import { inShell } from "../shell/session";
import { AppUpdateController, type AppUpdate, type AppUpdateDeps } from "./appUpdateController";

function pageStorage(): AppUpdateDeps["storage"] {
  try {
    return localStorage;
  } catch {
    return null;
  }
}

// The shell's modules are fetched on first use, and only inside the shell.
function shellDeps(): AppUpdateDeps {
  return {
    inShell,
    getAppUpdateEnvironment: commandApi.getAppUpdateEnvironment,
    runningServerCount: commandApi.runningServerCount,
    beginAppUpdateInstall: commandApi.beginAppUpdateInstall,
    cancelAppUpdateInstall: commandApi.cancelAppUpdateInstall,
    stopAllServersForUpdate: commandApi.stopAllServersForUpdate,
    openAppDownloadPage: commandApi.openAppDownloadPage,
    getAppVersion: () => import("../shell/appInfo").then(({ getAppVersion }) => getAppVersion()),
    checkForUpdate: (options) => import("../shell/updater").then(({ check }) => check(options)),
    relaunch: () => import("../shell/restart").then(({ relaunch }) => relaunch()),
    storage: pageStorage(),
    now: () => new Date(),
  };
}

/** The one update controller of the page, for the banner, the dialog and the settings page. */
export function useAppUpdate(): AppUpdate {
  const [controller] = useState(() => new AppUpdateController(shellDeps()));
  useEffect(() => {
    void controller.start();
    return () => controller.dispose();
  }, [controller]);
  const state = useSyncExternalStore(controller.subscribe, controller.getState);
  return {
    ...state,
    checkNow: controller.checkNow,
    setAutoCheckEnabled: controller.setAutoCheckEnabled,
    showDetails: controller.showDetails,
    hideDetails: controller.hideDetails,
    remindLater: controller.remindLater,
    skipAvailableVersion: controller.skipAvailableVersion,
    startUpdate: controller.startUpdate,
    cancelServerGuard: controller.cancelServerGuard,
    stopServersAndInstall: controller.stopServersAndInstall,
  };
}
