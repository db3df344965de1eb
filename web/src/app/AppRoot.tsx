import { useEffect, useState } from "react";
import { AppUpdateBanner } from "../appUpdate/AppUpdateBanner";
import { AppUpdateDialog } from "../appUpdate/AppUpdateDialog";
import { useAppUpdate } from "../appUpdate/useAppUpdate";
import { applyBackground, BACKGROUND_CHANGE_EVENT } from "../background/background";
import { AutomationPage } from "../pages/automation/AutomationPage";
import { CoresPage } from "../pages/cores/CoresPage";
import { CreateServerPage } from "../pages/create/CreateServerPage";
import { DashboardPage } from "../pages/dashboard/DashboardPage";
import { JavaPage } from "../pages/java/JavaPage";
import { ServersPage } from "../pages/servers/ServersPage";
import { SettingsPage } from "../pages/settings/SettingsPage";
import { setNoticeSink } from "../lib/shellStore";
import { askYesNo } from "../shell/dialogs";
import { AppFrame } from "./AppFrame";
import { DISCARD_QUESTION, type PageKey, type ServerTab } from "./navigation";
import type { Toast } from "./schedulerNotices";
import { useAppEvents } from "./useAppEvents";
import { useServerList } from "./useServerList";

/** The root of the front end: chooses the page and owns whatever outlives a change of page. */
export function AppRoot() {
  const [page, setPage] = useState<PageKey>("dashboard");
  const [notice, setNotice] = useState<string | null>(null);
  const [toast, setToast] = useState<Toast | null>(null);
  const [schedulerRefreshCount, setSchedulerRefreshCount] = useState(0);
  const [serverRequest, setServerRequest] = useState<{ serverId: string; tab: ServerTab }>();
  const [automationServerId, setAutomationServerId] = useState<string>();
  const [hasUnsavedSettings, setHasUnsavedSettings] = useState(false);
  const { servers, refreshServers } = useServerList(setNotice);
  useEffect(() => setNoticeSink(setNotice), []);
  const appUpdate = useAppUpdate();

  useEffect(() => {
    const apply = () => void applyBackground();
    apply();
    window.addEventListener(BACKGROUND_CHANGE_EVENT, apply);
    return () => window.removeEventListener(BACKGROUND_CHANGE_EVENT, apply);
  }, []);

  useAppEvents({
    servers,
    refreshServers,
    notify: setNotice,
    showAutomation: () => setPage("automation"),
    onSchedulerResult(result) {
      setToast(result);
      setSchedulerRefreshCount((count) => count + 1);
      void refreshServers();
    },
  });

  function navigate(target: PageKey) {
    const discardsSettings = page === "servers" && target !== page && hasUnsavedSettings;
    if (!discardsSettings || askYesNo(DISCARD_QUESTION)) setPage(target);
  }

  function openServer(serverId: string, tab: ServerTab = "overview") {
    setServerRequest({ serverId, tab });
    setPage("servers");
  }

  function openAutomation(serverId: string) {
    setAutomationServerId(serverId);
    setPage("automation");
  }

  async function showCreatedServer() {
    await refreshServers();
    setPage("servers");
  }

  function renderPage() {
    switch (page) {
      case "dashboard":
        return (
          <DashboardPage
            servers={servers}
            runningCount={servers.filter(({ status }) => status === "running").length}
            schedulerRefreshToken={schedulerRefreshCount}
            onNavigate={navigate}
            onSelectServer={openServer}
            onOpenAutomation={openAutomation}
            onServersChanged={refreshServers}
          />
        );
      case "servers":
        return (
          <ServersPage
            servers={servers}
            onServersChanged={refreshServers}
            onCreateServer={() => navigate("create")}
            onOpenTool={navigate}
            onOpenAutomation={openAutomation}
            requestedServerId={serverRequest?.serverId}
            requestedTab={serverRequest?.tab}
            onDirtyChange={setHasUnsavedSettings}
          />
        );
      case "create":
        return <CreateServerPage onCreated={showCreatedServer} />;
      case "cores":
        return <CoresPage servers={servers} onServersChanged={refreshServers} />;
      case "java":
        return <JavaPage />;
      case "automation":
        return (
          <AutomationPage
            servers={servers}
            initialServerId={automationServerId}
            refreshToken={schedulerRefreshCount}
          />
        );
      case "settings":
        return <SettingsPage appUpdate={appUpdate} />;
    }
  }

  return (
    <AppFrame
      page={page}
      onNavigate={navigate}
      notice={notice}
      onCloseNotice={() => setNotice(null)}
      toast={toast}
      onCloseToast={() => setToast(null)}
      banner={<AppUpdateBanner update={appUpdate} />}
      dialog={<AppUpdateDialog update={appUpdate} />}
    >
      {renderPage()}
    </AppFrame>
  );
}
