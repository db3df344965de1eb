import { useEffect, useState } from "react";
import type { ServerInstance } from "../../../api/records";
import type { ServerTab } from "../../../app/navigation";
import { ComingSoon } from "../../../components/ComingSoon";
import { ConsolePanel } from "../console/ConsolePanel";
import { SavedLogs } from "../logs/SavedLogs";
import { useServerLogs } from "../logs/useServerLogs";
import type { PageActivity } from "../usePageActivity";
import type { ServerOperations } from "../useServerOperations";
import { BackupsPanel } from "./BackupsPanel";
import { OverviewTab } from "./OverviewTab";
import { SettingsTab, type SettingsSubTab } from "./SettingsTab";

interface ServerTabContentProps {
  server: ServerInstance;
  activeTab: ServerTab;
  activity: PageActivity;
  operations: ServerOperations;
  switchTab: (tab: ServerTab) => void;
  onServersChanged: () => Promise<void>;
  onOpenTool: (page: "cores" | "java") => void;
  onOpenAutomation: (serverId: string) => void;
}

/**
 * The open tab, and the data that the tabs have loaded for one server. Keyed by the server's id, it starts
 * afresh for another server, so that a late answer about the previous one has nowhere to land.
 */
export function ServerTabContent(props: ServerTabContentProps) {
  const { server, activeTab, activity, operations } = props;
  const [settingsSubTab, setSettingsSubTab] = useState<SettingsSubTab>("basic");
  const logs = useServerLogs(server.id, activity);
  const { loadLogs } = logs;

  // Every refresh of the server list brings a new `server` record, and with it a reload of the open tab.
  useEffect(() => {
    if (activeTab === "console") void loadLogs();
  }, [activeTab, server, loadLogs]);

  switch (activeTab) {
    case "overview":
      return (
        <OverviewTab
          server={server}
          logs={logs}
          switchTab={props.switchTab}
          onOpenAutomation={props.onOpenAutomation}
        />
      );
    case "console":
      return (
        <>
          <ConsolePanel server={server} onServersChanged={props.onServersChanged} />
          <SavedLogs logs={logs} onOpenFolder={() => operations.openServerPath(server.id, "logs")} />
        </>
      );
    case "settings":
      return (
        <SettingsTab
          subTab={settingsSubTab}
          onSubTabChange={setSettingsSubTab}
          onOpenTool={props.onOpenTool}
        />
      );
    case "backups":
      return <BackupsPanel server={server} />;
    default:
      return <ComingSoon description="이 탭의 기능을 준비하고 있습니다." />;
  }
}
