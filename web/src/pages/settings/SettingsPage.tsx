import { AppUpdateCard } from "../../appUpdate/AppUpdateCard";
import type { AppUpdate } from "../../appUpdate/appUpdateController";
import { Panel } from "../../components/Panel";
import { PageHeader } from "../../components/PageHeader";
import { Switch } from "../../components/Switch";
import { BackgroundCard } from "./BackgroundCard";

// These switches control nothing yet. They show where the settings will be, and that they do not apply.
const PENDING_SWITCHES = [
  {
    card: "서버 코어 업데이트",
    switches: [
      ["코어 업데이트 알림", true],
      ["코어 자동 업데이트", false],
    ],
  },
  {
    card: "다운로드",
    switches: [
      ["다운로드 전 백업", true],
      ["API 캐시 사용", true],
    ],
  },
] as const;

export function SettingsPage({ appUpdate }: { appUpdate: AppUpdate }) {
  return (
    <>
      <PageHeader title="설정" description="Emberkeep 화면과 기본 동작을 내 환경에 맞게 조정합니다." />
      <AppUpdateCard update={appUpdate} />
      <BackgroundCard />
      <div className="space-y-2">
        <div className="grid gap-5 lg:grid-cols-2">
          {PENDING_SWITCHES.map(({ card, switches }) => (
            <Panel key={card} title={card}>
              <div className="space-y-4">
                {switches.map(([label, on]) => (
                  <Switch key={label} label={label} checked={on} disabled onChange={() => undefined} />
                ))}
              </div>
            </Panel>
          ))}
        </div>
        <p className="text-sm text-text-muted">
          서버 코어 업데이트와 다운로드 설정은 아직 적용되지 않습니다.
        </p>
      </div>
    </>
  );
}
