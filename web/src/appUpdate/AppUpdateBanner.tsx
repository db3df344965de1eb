import { Download, Sparkles } from "lucide-react";
import { Button } from "../components/Button";
import type { AppUpdate } from "./appUpdateController";

export function isPortableEdition({ environment }: AppUpdate): boolean {
  return environment.distributionMode === "portable" || !environment.canInstallUpdates;
}

/** The strip at the top of the main area while a release is on offer. */
export function AppUpdateBanner({ update }: { update: AppUpdate }) {
  const offer = update.availableUpdate;
  if (!update.bannerVisible || !offer) return null;
  const portable = isPortableEdition(update);
  return (
    <div
      role="status"
      className="flex flex-wrap items-center gap-3 rounded-lg border border-emerald-500/30 bg-emerald-500/10 px-4 py-3 text-sm text-emerald-100"
    >
      <Sparkles size={18} className="shrink-0 text-emerald-300" />
      <p className="min-w-0 flex-1">새로운 Emberkeep {offer.version} 버전을 사용할 수 있습니다.</p>
      <div className="flex flex-wrap gap-2">
        <Button variant="ghost" className="min-h-8" onClick={update.showDetails}>
          변경사항 보기
        </Button>
        <Button variant="ghost" className="min-h-8" onClick={update.remindLater}>
          나중에
        </Button>
        <Button
          variant="primary"
          className="min-h-8"
          disabled={update.busy}
          onClick={() => void update.startUpdate()}
        >
          {portable && <Download size={16} />}
          {portable ? "새 버전 다운로드" : "업데이트"}
        </Button>
      </div>
    </div>
  );
}
