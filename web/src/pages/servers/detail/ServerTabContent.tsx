import { useEffect, useState } from "react";
import type { PortCheck, ServerInstance } from "../../../api/records";
import type { ServerTab } from "../../../app/navigation";
import { ComingSoon } from "../../../components/ComingSoon";
import { AntiXrayEditorPanel } from "../antiXray/AntiXrayEditorPanel";
import type { ServerConfiguration } from "../config/useServerConfiguration";
import { ConsolePanel } from "../console/ConsolePanel";
import { ContentTab } from "../content/ContentTab";
import { contentBlocks } from "../content/contentLayout";
import { useServerContent } from "../content/useServerContent";
import { SavedLogs } from "../logs/SavedLogs";
import { useServerLogs } from "../logs/useServerLogs";
import { PlayersTab } from "../players/PlayersTab";
import { usePlayers } from "../players/usePlayers";
import { ServerPropertiesEditor } from "../properties/ServerPropertiesEditor";
import type { PageActivity } from "../usePageActivity";
import type { ServerOperations } from "../useServerOperations";
import { useWorldsAndMap } from "../worlds/useWorldsAndMap";
import { WorldsTab } from "../worlds/WorldsTab";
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
  configuration: ServerConfiguration;
  lanAddress: string;
  setLanAddress: (address: string) => void;
}

/**
 * The open tab, and the data that the tabs have loaded for one server. Keyed by the server's id, it starts
 * afresh for another server, so that a late answer about the previous one has nowhere to land.
 */
export function ServerTabContent(props: ServerTabContentProps) {
  const { server, activeTab, activity, operations } = props;
  const { configuration } = props;
  const [settingsSubTab, setSettingsSubTab] = useState<SettingsSubTab>("basic");
  const [portCheckResult, setPortCheckResult] = useState<PortCheck | null>(null);
  const running = server.status === "running";
  const openPropertiesFile = () => void operations.openServerPath(server.id, "properties");
  const logs = useServerLogs(server.id, activity);
  const { loadLogs } = logs;
  const content = useServerContent(server, activity);
  const { loadPlugins, loadMods } = content;
  const worlds = useWorldsAndMap(server, activity, content.reloadPlugins);
  const { loadWorldsAndMap } = worlds;
  const players = usePlayers(server.id, activeTab === "players" && running);
  const { loadPlayers } = players;

  // Every refresh of the server list brings a new `server` record, and with it a reload of the open tab.
  useEffect(() => {
    if (activeTab === "console") void loadLogs();
    if (activeTab === "content") {
      const blocks = contentBlocks(server.core);
      if (blocks.includes("plugins")) void loadPlugins();
      if (blocks.includes("mods")) void loadMods();
    }
    if (activeTab === "worlds") void loadWorldsAndMap();
    if (activeTab === "players") void loadPlayers();
  }, [activeTab, server, loadLogs, loadPlugins, loadMods, loadWorldsAndMap, loadPlayers]);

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
    case "properties":
      return (
        <ServerPropertiesEditor
          properties={configuration.propertiesEdit}
          dirty={configuration.propertiesDirty}
          busy={activity.busy.keys.includes("properties")}
          running={running}
          onChange={configuration.setProperty}
          onSave={configuration.saveProperties}
          onOpenFile={openPropertiesFile}
        />
      );
    case "anti-xray":
      return (
        <AntiXrayEditorPanel
          status={configuration.antiXrayStatus}
          config={configuration.antiXrayEdit}
          dirty={configuration.antiXrayDirty}
          busy={activity.busy.keys.includes("anti-xray")}
          running={running}
          onChange={configuration.setAntiXrayEdit}
          onSave={configuration.saveAntiXray}
          onRefresh={configuration.rereadAntiXray}
          onOpenFile={configuration.openAntiXrayFile}
        />
      );
    case "settings":
      return (
        <SettingsTab
          subTab={settingsSubTab}
          onSubTabChange={setSettingsSubTab}
          onOpenTool={props.onOpenTool}
          configuration={configuration}
          activity={activity}
          running={running}
          onOpenPropertiesFile={openPropertiesFile}
          network={{
            lanAddress: props.lanAddress,
            setLanAddress: props.setLanAddress,
            portCheckResult,
            setPortCheckResult,
          }}
        />
      );
    case "content":
      return (
        <ContentTab server={server} content={content} busyKeys={activity.busy.keys} operations={operations} />
      );
    case "worlds":
      return (
        <WorldsTab server={server} worlds={worlds} busyKeys={activity.busy.keys} operations={operations} />
      );
    case "players":
      return <PlayersTab players={players} />;
    case "backups":
      return <BackupsPanel server={server} />;
    default:
      return <ComingSoon description="이 탭의 기능을 준비하고 있습니다." />;
  }
}
