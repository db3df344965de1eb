import { Coffee, Cpu } from "lucide-react";
import { Badge } from "../../../components/Badge";
import { Button } from "../../../components/Button";
import type { ServerConfiguration } from "../config/useServerConfiguration";
import { AdvancedSettings } from "../settings/AdvancedSettings";
import { BasicSettings } from "../settings/BasicSettings";
import { NetworkSettings, type NetworkState } from "../settings/NetworkSettings";
import { PropertiesSettings } from "../settings/PropertiesSettings";
import type { PageActivity } from "../usePageActivity";

export type SettingsSubTab = "basic" | "properties" | "advanced" | "network";

const subTabs: readonly { id: SettingsSubTab; label: string }[] = [
  { id: "basic", label: "기본 설정" },
  { id: "properties", label: "프로퍼티" },
  { id: "advanced", label: "고급 실행 설정" },
  { id: "network", label: "네트워크" },
];

interface SettingsTabProps {
  subTab: SettingsSubTab;
  onSubTabChange: (subTab: SettingsSubTab) => void;
  onOpenTool: (page: "cores" | "java") => void;
  configuration: ServerConfiguration;
  activity: PageActivity;
  network: NetworkState;
  running: boolean;
  onOpenPropertiesFile: () => void;
}

/** The server's launch settings and main server.properties entries, and the way to the cores and Java pages. */
export function SettingsTab(props: SettingsTabProps) {
  const { subTab, onSubTabChange, onOpenTool, configuration, activity } = props;
  const forms = { configuration, busyKeys: activity.busy.keys };

  return (
    <>
      <div className="flex flex-wrap items-center gap-3">
        <div role="tablist" aria-label="서버 설정 분류" className="flex flex-wrap gap-2">
          {subTabs.map(({ id, label }) => (
            <Button
              key={id}
              role="tab"
              aria-selected={id === subTab}
              variant={id === subTab ? "primary" : "secondary"}
              onClick={() => onSubTabChange(id)}
            >
              {label}
            </Button>
          ))}
        </div>
        {configuration.dirty && <Badge tone="amber">저장하지 않은 변경 사항</Badge>}
      </div>
      {subTab === "basic" && <BasicSettings {...forms} />}
      {subTab === "properties" && (
        <PropertiesSettings {...forms} running={props.running} onOpenFile={props.onOpenPropertiesFile} />
      )}
      {subTab === "advanced" && <AdvancedSettings {...forms} />}
      {subTab === "network" && (
        <NetworkSettings configuration={configuration} activity={activity} network={props.network} />
      )}
      <div className="flex flex-wrap gap-2">
        <Button onClick={() => onOpenTool("cores")}>
          <Cpu />
          코어 관리 열기
        </Button>
        <Button onClick={() => onOpenTool("java")}>
          <Coffee />
          Java 관리 열기
        </Button>
      </div>
    </>
  );
}
