import type { AppUpdateEnvironment, StopAllServersResult } from "../api/records";
import { failureMessage } from "../lib/failureMessage";
import type { DownloadEvent, UpdateRelease } from "../shell/updater";
import {
  classifyRelease,
  DEFAULT_APP_VERSION,
  describeUpdateError,
  FALLBACK_UPDATE_ENVIRONMENT,
  isBusyStatus,
  PREFERENCES_KEY,
  progressOf,
  readPreferences,
  releaseSizeFrom,
  shouldCheckForUpdate,
  type AppUpdatePreferences,
  type AppUpdateStatus,
  type AvailableUpdate,
} from "./appUpdateModel";

const FIRST_CHECK_DELAY = 1500;
const CHECK_TIMEOUT = 12_000;
const DOWNLOAD_TIMEOUT = 120_000;
const SERVER_STOP_SECONDS = 60;

/** What the controller needs of the native side and the shell. */
export interface AppUpdateDeps {
  inShell: boolean;
  getAppUpdateEnvironment(): Promise<AppUpdateEnvironment>;
  runningServerCount(): Promise<number>;
  beginAppUpdateInstall(): Promise<boolean>;
  cancelAppUpdateInstall(): Promise<boolean>;
  stopAllServersForUpdate(timeoutSeconds: number): Promise<StopAllServersResult>;
  openAppDownloadPage(): Promise<boolean>;
  getAppVersion(): Promise<string>;
  checkForUpdate(options: { timeout: number }): Promise<UpdateRelease | null>;
  relaunch(): Promise<void>;
  storage: Pick<Storage, "getItem" | "setItem"> | null;
  now(): Date;
}

/** What the views read. */
export interface AppUpdateState {
  initialized: boolean;
  currentVersion: string;
  status: AppUpdateStatus;
  lastCheckedAt: string | null;
  autoCheckEnabled: boolean;
  availableUpdate: AvailableUpdate | null;
  receivedBytes: number;
  totalBytes: number | undefined;
  progress: number | undefined;
  message: string;
  errorMessage: string | null;
  bannerVisible: boolean;
  detailsOpen: boolean;
  serverGuardOpen: boolean;
  environment: AppUpdateEnvironment;
  busy: boolean;
}

export interface AppUpdateOperations {
  checkNow(): Promise<void>;
  setAutoCheckEnabled(on: boolean): void;
  showDetails(): void;
  hideDetails(): void;
  remindLater(): void;
  skipAvailableVersion(): Promise<void>;
  startUpdate(): Promise<void>;
  cancelServerGuard(): void;
  stopServersAndInstall(): Promise<void>;
}

export type AppUpdate = AppUpdateState & AppUpdateOperations;

const upToDate = (version: string) => `Emberkeep ${version}은(는) 최신 버전입니다.`;

function readStored(storage: AppUpdateDeps["storage"]): AppUpdatePreferences {
  try {
    return readPreferences(storage?.getItem(PREFERENCES_KEY) ?? null);
  } catch {
    return readPreferences(null);
  }
}

/**
 * Carries the application's own releases from the check to the restart. Views subscribe to its state; every
 * operation runs on the page's one thread, and two flags keep checks and operations from overlapping.
 */
export class AppUpdateController implements AppUpdateOperations {
  private state: AppUpdateState;
  private preferences: AppUpdatePreferences;
  private readonly listeners = new Set<() => void>();
  private release: UpdateRelease | null = null;
  private checkInProgress = false;
  private operationInProgress = false;
  private downloaded = false;
  private installGuardHeld = false;
  private autoCheckScheduled = false;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private disposed = false;

  constructor(private readonly deps: AppUpdateDeps) {
    this.preferences = readStored(deps.storage);
    this.state = {
      initialized: false,
      currentVersion: DEFAULT_APP_VERSION,
      status: "not_checked",
      lastCheckedAt: this.preferences.lastCheckedAt,
      autoCheckEnabled: this.preferences.autoCheckEnabled,
      availableUpdate: null,
      receivedBytes: 0,
      totalBytes: undefined,
      progress: undefined,
      message: "아직 Emberkeep 앱 업데이트를 확인하지 않았습니다.",
      errorMessage: null,
      bannerVisible: false,
      detailsOpen: false,
      serverGuardOpen: false,
      environment: FALLBACK_UPDATE_ENVIRONMENT,
      busy: false,
    };
  }

  getState = (): AppUpdateState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Learns the version and the environment, then schedules the one automatic check of this run. */
  async start(): Promise<void> {
    this.disposed = false;
    const { deps } = this;
    const currentVersion = deps.inShell
      ? await deps.getAppVersion().catch(() => DEFAULT_APP_VERSION)
      : DEFAULT_APP_VERSION;
    const environment = await deps.getAppUpdateEnvironment().catch(() => FALLBACK_UPDATE_ENVIRONMENT);
    if (this.disposed) return;
    this.update({ currentVersion, environment, initialized: true });
    if (this.autoCheckScheduled) return;
    this.autoCheckScheduled = true;
    this.timer = setTimeout(() => void this.check(false), FIRST_CHECK_DELAY);
  }

  /** The page goes away: a held release is closed unless an operation still needs it. */
  dispose(): void {
    this.disposed = true;
    clearTimeout(this.timer);
    if (this.release && !this.operationInProgress) this.forgetRelease();
  }

  checkNow = (): Promise<void> => this.check(true);

  setAutoCheckEnabled = (on: boolean): void => {
    this.storePreferences({ autoCheckEnabled: on });
    this.update({
      message: on
        ? "24시간마다 자동 확인합니다."
        : "자동 확인을 껐습니다. 수동 확인은 계속 사용할 수 있습니다.",
    });
  };

  showDetails = (): void => this.update({ detailsOpen: true });
  hideDetails = (): void => this.update({ detailsOpen: false });

  remindLater = (): void =>
    this.update({
      bannerVisible: false,
      detailsOpen: false,
      serverGuardOpen: false,
      message: "이번 실행에서는 업데이트 알림을 닫았습니다.",
    });

  skipAvailableVersion = async (): Promise<void> => {
    const offer = this.state.availableUpdate;
    if (!offer || this.operationInProgress) return;
    this.storePreferences({ skippedVersion: offer.version });
    this.forgetRelease();
    this.update({
      bannerVisible: false,
      detailsOpen: false,
      availableUpdate: null,
      status: "current",
      message: `Emberkeep ${offer.version} 버전을 건너뛰었습니다.`,
    });
  };

  cancelServerGuard = (): void =>
    this.update({
      serverGuardOpen: false,
      message: "업데이트 설치를 미뤘습니다. 다운로드한 파일은 Emberkeep가 종료될 때 안전하게 정리됩니다.",
    });

  startUpdate = async (): Promise<void> => {
    const offer = this.state.availableUpdate;
    if (this.operationInProgress || this.checkInProgress || !offer) return;
    if (this.state.status === "error" && !this.release) return this.check(true);

    const { environment } = this.state;
    if (this.isPortable()) {
      try {
        await this.deps.openAppDownloadPage();
        this.update({ message: "포터블판은 공식 다운로드 페이지에서 새 버전을 직접 받아야 합니다." });
      } catch (failure) {
        this.update({ status: "error", errorMessage: describeUpdateError(failure) });
      }
      return;
    }
    if (!environment.signatureConfigured) {
      this.update({
        status: "error",
        errorMessage: "업데이트 공개 서명키가 아직 등록되지 않아 다운로드와 설치를 차단했습니다.",
        message: "배포자가 공개키를 등록한 빌드가 필요합니다.",
      });
      return;
    }

    this.operationInProgress = true;
    this.update({ detailsOpen: true, errorMessage: null });
    try {
      if (!this.downloaded) await this.download(offer);
      await this.install();
    } catch (failure) {
      await this.releaseInstallGuard();
      if (!this.downloaded) this.forgetRelease();
      this.update({
        status: "error",
        errorMessage: describeUpdateError(failure),
        message: "Emberkeep 앱 업데이트를 완료하지 못했습니다. 다시 시도할 수 있습니다.",
      });
    } finally {
      this.operationInProgress = false;
      this.update({});
    }
  };

  stopServersAndInstall = async (): Promise<void> => {
    if (this.operationInProgress) return;
    this.operationInProgress = true;
    this.update({
      serverGuardOpen: false,
      status: "ready",
      message: "실행 중인 서버에 정상 종료 명령을 보내고 기다리고 있습니다.",
      errorMessage: null,
    });
    try {
      const result = await this.deps.stopAllServersForUpdate(SERVER_STOP_SECONDS);
      if (!result.stopped) {
        this.update({
          status: "error",
          errorMessage: result.message,
          message: "서버를 강제로 종료하지 않았으며 업데이트 설치를 취소했습니다.",
        });
        return;
      }
      this.installGuardHeld = true;
      await this.install(true);
    } catch (failure) {
      await this.releaseInstallGuard();
      this.update({
        status: "error",
        errorMessage: describeUpdateError(failure),
        message: "서버 보호 절차 중 업데이트를 중단했습니다.",
      });
    } finally {
      this.operationInProgress = false;
      this.update({});
    }
  };

  private async check(manual: boolean): Promise<void> {
    if (this.checkInProgress || this.operationInProgress) return;
    const { deps } = this;
    const now = deps.now();
    if (!shouldCheckForUpdate(manual, this.preferences.autoCheckEnabled, this.preferences.lastCheckedAt, now))
      return;
    if (!deps.inShell) {
      if (manual) {
        this.update({
          status: "error",
          errorMessage: "브라우저 미리보기에서는 앱 업데이트를 확인할 수 없습니다.",
          message: "실제 Emberkeep 앱에서 확인해 주세요.",
        });
      }
      return;
    }

    this.checkInProgress = true;
    this.update({
      status: "checking",
      errorMessage: null,
      message: "안정 버전 채널에서 Emberkeep 앱 업데이트를 확인하고 있습니다.",
    });
    // A failed check counts as a check.
    this.storePreferences({ lastCheckedAt: now.toISOString() });
    try {
      if (this.release && !this.downloaded) this.forgetRelease();
      const found = await deps.checkForUpdate({ timeout: CHECK_TIMEOUT });
      const { currentVersion } = this.state;
      if (!found) {
        this.update({
          availableUpdate: null,
          bannerVisible: false,
          status: "current",
          message: upToDate(currentVersion),
        });
        return;
      }
      const kind = classifyRelease(currentVersion, found.version, this.preferences.skippedVersion);
      if (kind !== "available") {
        void found.close().catch(() => undefined);
        const outcome =
          kind === "invalid"
            ? {
                status: "error" as const,
                errorMessage: "안정 버전 형식이 아닌 업데이트 응답을 거부했습니다.",
                message: "업데이트 버전 정보를 확인할 수 없습니다.",
              }
            : {
                status: "current" as const,
                message:
                  kind === "skipped"
                    ? `Emberkeep ${found.version} 버전은 사용자가 건너뛰었습니다.`
                    : upToDate(currentVersion),
              };
        this.update({ availableUpdate: null, bannerVisible: false, ...outcome });
        return;
      }
      this.release = found;
      this.downloaded = false;
      const sizeBytes = releaseSizeFrom(found.rawJson);
      this.update({
        availableUpdate: {
          version: found.version,
          date: found.date,
          notes: found.body?.trim() || "이번 버전의 변경사항이 제공되지 않았습니다.",
          sizeBytes,
        },
        receivedBytes: 0,
        totalBytes: sizeBytes,
        status: "available",
        bannerVisible: true,
        message: `새로운 Emberkeep ${found.version} 버전을 사용할 수 있습니다.`,
      });
    } catch (failure) {
      this.update({
        status: "error",
        errorMessage: describeUpdateError(failure),
        message: "Emberkeep 앱 업데이트 확인에 실패했습니다.",
      });
    } finally {
      this.checkInProgress = false;
      this.update({});
    }
  }

  private async download(offer: AvailableUpdate): Promise<void> {
    const release = this.release;
    if (!release) throw new Error("업데이트 정보를 다시 확인해 주세요.");
    let received = 0;
    let total = offer.sizeBytes;
    this.update({
      status: "downloading",
      receivedBytes: 0,
      totalBytes: total,
      message: "Emberkeep 앱 업데이트를 다운로드하고 있습니다.",
    });
    await release.download(
      (event: DownloadEvent) => {
        if (event.event === "Started") {
          if (event.data.contentLength) total = event.data.contentLength;
          this.update({ totalBytes: total });
        } else if (event.event === "Progress") {
          received += event.data.chunkLength;
          this.update({ receivedBytes: received });
        } else {
          this.update({
            status: "verifying",
            message: "다운로드한 업데이트의 전자서명을 확인하고 있습니다.",
          });
        }
      },
      { timeout: DOWNLOAD_TIMEOUT },
    );
    this.downloaded = true;
    this.update({
      receivedBytes: total ?? received,
      status: "ready",
      message: "업데이트 설치를 준비했습니다.",
    });
  }

  private async install(alreadyGuarded = false): Promise<void> {
    const release = this.release;
    if (!release || !this.downloaded) throw new Error("설치할 업데이트가 준비되지 않았습니다.");
    if (this.isPortable()) throw new Error("portable");
    if (!this.state.environment.signatureConfigured) throw new Error("public key is not configured");

    const count = await this.deps.runningServerCount();
    if (count > 0) {
      this.update({
        serverGuardOpen: true,
        detailsOpen: true,
        status: "ready",
        message: `실행 중인 서버 ${count}개를 먼저 종료해야 합니다.`,
      });
      return;
    }
    if (!alreadyGuarded) await this.deps.beginAppUpdateInstall();
    this.installGuardHeld = true;
    this.update({ status: "installing", message: "서명이 확인된 Emberkeep 업데이트를 설치하고 있습니다." });
    await release.install();
    try {
      await this.deps.relaunch();
    } catch (failure) {
      throw new Error(`업데이트 설치 후 Emberkeep 재실행에 실패했습니다: ${failureMessage(failure)}`);
    }
  }

  private async releaseInstallGuard(): Promise<void> {
    if (!this.installGuardHeld) return;
    this.installGuardHeld = false;
    await this.deps.cancelAppUpdateInstall().catch(() => undefined);
  }

  private isPortable(): boolean {
    const { environment } = this.state;
    return environment.distributionMode === "portable" || !environment.canInstallUpdates;
  }

  private forgetRelease(): void {
    void this.release?.close().catch(() => undefined);
    this.release = null;
    this.downloaded = false;
  }

  private storePreferences(change: Partial<AppUpdatePreferences>): void {
    this.preferences = { ...this.preferences, ...change };
    try {
      this.deps.storage?.setItem(PREFERENCES_KEY, JSON.stringify(this.preferences));
    } catch {
      // Storage is switched off: the choice lasts for this run.
    }
    this.update({
      lastCheckedAt: this.preferences.lastCheckedAt,
      autoCheckEnabled: this.preferences.autoCheckEnabled,
    });
  }

  private update(change: Partial<AppUpdateState>): void {
    const next = { ...this.state, ...change };
    next.progress = progressOf(next.receivedBytes, next.totalBytes);
    next.busy = isBusyStatus(next.status) || this.checkInProgress || this.operationInProgress;
    this.state = next;
    for (const listener of this.listeners) listener();
  }
}
