import { X } from "lucide-react";
import { Button } from "../components/Button";
import { MessageBar } from "../components/MessageBar";
import { isPortableEdition } from "./AppUpdateBanner";
import type { AppUpdate } from "./appUpdateController";
import { formatUpdateSize, formatUpdateTime, updateStatusLabels } from "./appUpdateModel";
import { ReleaseNotes } from "./ReleaseNotes";

function primaryLabel(update: AppUpdate): string {
  if (isPortableEdition(update)) return "새 버전 다운로드";
  if (update.status === "ready") return "업데이트 설치";
  if (update.status === "error") return "다시 시도";
  return "다운로드 및 업데이트";
}

/** The release on offer, its progress and the guard for running servers, over the page. */
export function AppUpdateDialog({ update }: { update: AppUpdate }) {
  const offer = update.availableUpdate;
  if (!update.detailsOpen || !offer) return null;
  const { status, busy } = update;
  const total = update.totalBytes ?? offer.sizeBytes;
  const showProgress = offer.sizeBytes !== undefined || status === "downloading" || status === "verifying";
  const received = formatUpdateSize(update.receivedBytes) ?? "0 B";
  const totalText = formatUpdateSize(total);

  return (
    <div className="fixed inset-0 z-40 flex items-center justify-center bg-black/60 p-4 backdrop-blur-sm">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="app-update-title"
        className="dialog-surface max-h-[calc(100%-2rem)] w-full max-w-xl space-y-4 overflow-y-auto rounded-lg p-6 shadow-2xl"
      >
        <div className="flex items-start justify-between gap-3">
          <div>
            <p className="text-xs font-semibold tracking-wider text-emerald-300">EMBERKEEP 앱 업데이트</p>
            <h2 id="app-update-title" className="text-xl font-bold">
              Emberkeep {offer.version}
            </h2>
            <p className="text-xs text-text-muted">배포 날짜 {formatUpdateTime(offer.date)}</p>
          </div>
          <Button
            variant="ghost"
            className="min-h-8 px-2"
            aria-label="업데이트 상세 닫기"
            title="닫기"
            disabled={status === "installing"}
            onClick={update.hideDetails}
          >
            <X size={18} />
          </Button>
        </div>

        <div className="space-y-2">
          <h3 className="text-sm font-semibold">변경사항</h3>
          <ReleaseNotes notes={offer.notes} />
        </div>

        {showProgress && (
          <div className="surface-inset space-y-2 rounded-md p-3 text-sm">
            <div className="flex justify-between gap-3">
              <span>{updateStatusLabels[status]}</span>
              <span className="text-text-muted">{totalText ? `${received} / ${totalText}` : received}</span>
            </div>
            {update.progress !== undefined && (
              <div className="flex items-center gap-3">
                <div className="h-2 flex-1 overflow-hidden rounded-full bg-zinc-800">
                  <div
                    className="h-full bg-primary transition-all"
                    style={{ width: `${update.progress}%` }}
                  />
                </div>
                <span className="text-xs text-text-muted">{update.progress}%</span>
              </div>
            )}
          </div>
        )}

        {update.serverGuardOpen && (
          <div className="space-y-3 rounded-md border border-amber-500/30 bg-amber-500/10 p-3 text-sm text-amber-100">
            <p className="font-semibold">실행 중인 서버가 있어 업데이트를 설치할 수 없습니다.</p>
            <p>
              서버에 정상 종료 명령을 보내고 최대 60초 동안 기다립니다. 종료되지 않으면 강제 종료하지 않고
              업데이트를 취소합니다.
            </p>
            <div className="flex flex-wrap justify-end gap-2">
              <Button variant="ghost" onClick={update.cancelServerGuard}>
                취소
              </Button>
              <Button variant="primary" onClick={() => void update.stopServersAndInstall()}>
                서버를 안전하게 종료하고 업데이트
              </Button>
            </div>
          </div>
        )}

        {update.errorMessage && <MessageBar tone="error">{update.errorMessage}</MessageBar>}

        {!update.serverGuardOpen && (
          <div className="flex flex-wrap justify-end gap-2">
            <Button variant="ghost" disabled={busy} onClick={() => void update.skipAvailableVersion()}>
              이번 버전 건너뛰기
            </Button>
            <Button disabled={busy} onClick={update.remindLater}>
              나중에
            </Button>
            <Button variant="primary" disabled={busy} onClick={() => void update.startUpdate()}>
              {primaryLabel(update)}
            </Button>
          </div>
        )}
      </div>
    </div>
  );
}
