import { Coffee, Cpu } from "lucide-react";
import { Button } from "../../../components/Button";
import { ComingSoon } from "../../../components/ComingSoon";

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
}

/** The frame of the server's settings, and the way to the cores and Java pages. */
export function SettingsTab({ subTab, onSubTabChange, onOpenTool }: SettingsTabProps) {
  return (
    <>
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
      <ComingSoon description="서버 설정 편집 기능을 준비하고 있습니다." />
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
