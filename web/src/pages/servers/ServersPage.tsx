import { Plus, Server } from "lucide-react";
import { useEffect, useState } from "react";
import { commandApi } from "../../api/commandApi";
import type { ServerInstance } from "../../api/records";
import { DISCARD_QUESTION, type ServerTab } from "../../app/navigation";
import { Button } from "../../components/Button";
import { EmptyState } from "../../components/EmptyState";
import { PageHeader } from "../../components/PageHeader";
import { Panel } from "../../components/Panel";
import { askYesNo } from "../../shell/dialogs";
import { useServerConfiguration } from "./config/useServerConfiguration";
import { DetailHeader } from "./detail/DetailHeader";
import { ServerTabContent } from "./detail/ServerTabContent";
import { TabBar } from "./detail/TabBar";
import { ServerList } from "./list/ServerList";
import { MessageBanner } from "./MessageBanner";
import { usePageActivity } from "./usePageActivity";
import { useServerOperations } from "./useServerOperations";
import { useServerSelection } from "./useServerSelection";

export interface ServersPageProps {
  servers: ServerInstance[];
  /** Reloads `servers`. Never fails: the frame shows a failed reload itself. */
  onServersChanged: () => Promise<void>;
  onCreateServer: () => void;
  onOpenTool: (page: "cores" | "java") => void;
  onOpenAutomation: (serverId: string) => void;
  requestedServerId?: string;
  requestedTab?: ServerTab;
  /** Told whether the page holds unsaved server settings, so that leaving the page can ask first. */
  onDirtyChange: (dirty: boolean) => void;
}

/** The list of servers and, under it, the selected one with its tabs. */
export function ServersPage(props: ServersPageProps) {
  const { servers, onServersChanged, onCreateServer } = props;
  const selection = useServerSelection(servers, props.requestedServerId, props.requestedTab);
  const activity = usePageActivity();
  const operations = useServerOperations(servers, onServersChanged, activity);
  const { selectedServer, activeTab } = selection;
  const configuration = useServerConfiguration(selectedServer, activity, onServersChanged);
  const { dirty } = configuration;
  const lanAddress = useLanAddress();
  const controls = { busyKeys: activity.busy.keys, operations };
  useUnsavedChangesReport(dirty, props.onDirtyChange);

  const confirmDiscard = () => !dirty || askYesNo(DISCARD_QUESTION);

  function switchTab(tab: ServerTab) {
    if (tab === activeTab) return;
    if (activeTab === "settings" && dirty) {
      // The question speaks of discarding, and so does the answer: the edits go back to the files' values.
      if (!askYesNo(DISCARD_QUESTION)) return;
      configuration.discardEdits();
    }
    selection.switchTab(tab);
  }

  const createButton = (label: string) => (
    <Button variant="primary" onClick={onCreateServer}>
      <Plus />
      {label}
    </Button>
  );

  if (!selectedServer) {
    return (
      <>
        <PageHeader title="서버" actions={createButton("새 서버 만들기")} />
        <Panel>
          <EmptyState
            icon={Server}
            title="아직 등록된 서버가 없습니다."
            description="첫 서버를 만든 뒤 이곳에서 상태와 설정을 관리하세요."
            action={createButton("첫 서버 만들기")}
          />
        </Panel>
      </>
    );
  }

  return (
    <>
      <PageHeader
        title="서버"
        description="서버를 검색하고 선택한 뒤 필요한 관리 탭을 바로 엽니다. 최근 실행한 서버가 먼저 표시됩니다."
        actions={createButton("새 서버 만들기")}
      />
      <ServerList
        servers={servers}
        selectedServerId={selectedServer.id}
        statusFilter={selection.statusFilter}
        onStatusFilterChange={selection.setStatusFilter}
        onSelect={(serverId) => {
          if (serverId === selectedServer.id || !confirmDiscard()) return;
          selection.selectServer(serverId);
          activity.closeBanner();
        }}
        {...controls}
      />
      <DetailHeader server={selectedServer} {...controls} />
      <MessageBanner activity={activity} operations={operations} />
      <TabBar activeTab={activeTab} switchTab={switchTab} />
      <ServerTabContent
        key={selectedServer.id}
        server={selectedServer}
        activeTab={activeTab}
        activity={activity}
        operations={operations}
        switchTab={switchTab}
        onServersChanged={onServersChanged}
        onOpenTool={props.onOpenTool}
        onOpenAutomation={props.onOpenAutomation}
        configuration={configuration}
        lanAddress={lanAddress.address}
        setLanAddress={lanAddress.setAddress}
      />
    </>
  );
}

/** The computer's address in the local network, asked once; "127.0.0.1" until it is known. */
function useLanAddress() {
  const [address, setAddress] = useState("127.0.0.1");
  useEffect(() => {
    commandApi.getLanIp().then(
      (ip) => ip && setAddress(ip),
      () => undefined,
    );
  }, []);
  return { address, setAddress };
}

/** Tells the frame, and the webview's unload prompt, whether unsaved edits would be lost. */
function useUnsavedChangesReport(dirty: boolean, onDirtyChange: (dirty: boolean) => void) {
  useEffect(() => {
    onDirtyChange(dirty);
    if (!dirty) return;
    const holdUnload = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      // Some engines ask only when the event also carries a return value.
      event.returnValue = DISCARD_QUESTION;
    };
    window.addEventListener("beforeunload", holdUnload);
    return () => window.removeEventListener("beforeunload", holdUnload);
  }, [dirty, onDirtyChange]);
  // Leaving the page drops its edits, and with them the need to ask.
  useEffect(() => () => onDirtyChange(false), [onDirtyChange]);
}
