import { RefreshCw, TriangleAlert } from "lucide-react";
import type { ReactNode } from "react";
import { Badge } from "../components/Badge";
import { Button } from "../components/Button";
import { Panel } from "../components/Panel";
import { Switch } from "../components/Switch";
import type { AppUpdate } from "./appUpdateController";
import { formatUpdateTime, updateStatusLabels } from "./appUpdateModel";

function Tile({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="surface-inset rounded-md p-3">
      <p className="text-xs text-text-muted">{label}</p>
      <div className="mt-1 text-sm font-semibold">{children}</div>
    </div>
  );
}

/** The application's own updates on the settings page. */
export function AppUpdateCard({ update }: { update: AppUpdate }) {
  const { status } = update;
  const tone = status === "error" ? "red" : status === "available" ? "green" : "zinc";
  return (
    <Panel
      title="Emberkeep 앱 업데이트"
      description="마인크래프트 서버 코어가 아닌 Emberkeep 프로그램 자체의 안정 버전을 확인합니다."
      actions={<Badge tone={tone}>{updateStatusLabels[status]}</Badge>}
    >
      <div className="grid gap-3 md:grid-cols-2 xl:grid-cols-4">
        <Tile label="현재 버전">{update.currentVersion}</Tile>
        <Tile label="마지막 확인 시각">{formatUpdateTime(update.lastCheckedAt)}</Tile>
        <Tile label="배포 방식">
          {update.environment.distributionMode === "portable" ? "포터블판" : "설치판"}
        </Tile>
        <div className="surface-inset rounded-md p-3">
          <Switch
            label="24시간 자동 확인"
            description="앱 화면을 먼저 연 뒤 백그라운드에서 확인"
            accessibleName="Emberkeep 앱 업데이트 자동 확인"
            checked={update.autoCheckEnabled}
            onChange={update.setAutoCheckEnabled}
          />
        </div>
      </div>
      <div className="mt-4 space-y-3 text-sm">
        <p className="text-text-muted">{update.message}</p>
        {update.errorMessage && (
          <p role="alert" className="flex items-center gap-2 text-red-300">
            <TriangleAlert size={16} className="shrink-0" />
            {update.errorMessage}
          </p>
        )}
        {!update.environment.signatureConfigured && (
          <p className="rounded-md border border-amber-500/30 bg-amber-500/10 px-3 py-2 text-amber-100">
            배포 공개키가 등록되기 전에는 보안을 위해 다운로드와 설치가 차단됩니다.
          </p>
        )}
        <div className="flex flex-wrap gap-2">
          {update.availableUpdate && <Button onClick={update.showDetails}>업데이트 상세</Button>}
          <Button variant="primary" disabled={update.busy} onClick={() => void update.checkNow()}>
            <RefreshCw size={16} className={status === "checking" ? "animate-spin" : ""} />
            업데이트 확인
          </Button>
        </div>
      </div>
    </Panel>
  );
}
