import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { AppUpdateEnvironment } from "../api/records";
import type { DownloadEvent, UpdateRelease } from "../shell/updater";
import { AppUpdateController, type AppUpdateDeps } from "./appUpdateController";
import { PREFERENCES_KEY } from "./appUpdateModel";

const NOW = new Date("2026-12-29T12:00:00Z");
const PORTABLE: AppUpdateEnvironment = {
  distributionMode: "portable",
  canInstallUpdates: false,
  signatureConfigured: true,
  updateEndpoint: "https://site.test/updates/stable/latest.json",
  downloadPage: "https://site.test/#download",
};
const INSTALLABLE: AppUpdateEnvironment = {
  ...PORTABLE,
  distributionMode: "installer",
  canInstallUpdates: true,
};

function fakeRelease(version: string, size = 300) {
  const release = {
    version,
    currentVersion: "2.1.6",
    date: "2026-12-01T09:00:00Z",
    body: "## 새 기능\n- 빠름",
    rawJson: { version, platforms: { "linux-x86_64": { size } } },
    download: vi.fn(async (onEvent: (event: DownloadEvent) => void) => {
      onEvent({ event: "Started", data: { contentLength: size } });
      onEvent({ event: "Progress", data: { chunkLength: size / 2 } });
      onEvent({ event: "Progress", data: { chunkLength: size / 2 } });
      onEvent({ event: "Finished" });
    }),
    install: vi.fn(async () => undefined),
    close: vi.fn(async () => undefined),
  };
  return release satisfies UpdateRelease;
}

class MemoryStorage {
  items = new Map<string, string>();
  getItem = (key: string) => this.items.get(key) ?? null;
  setItem = (key: string, value: string) => void this.items.set(key, value);
}

function makeDeps(change: Partial<AppUpdateDeps> = {}) {
  const storage = new MemoryStorage();
  const deps = {
    inShell: true,
    getAppUpdateEnvironment: vi.fn(async () => PORTABLE),
    runningServerCount: vi.fn(async () => 0),
    beginAppUpdateInstall: vi.fn(async () => true),
    cancelAppUpdateInstall: vi.fn(async () => true),
    stopAllServersForUpdate: vi.fn(async () => ({ stopped: true, remainingServerIds: [], message: "" })),
    openAppDownloadPage: vi.fn(async () => true),
    getAppVersion: vi.fn(async () => "2.1.6"),
    checkForUpdate: vi.fn<AppUpdateDeps["checkForUpdate"]>(async () => null),
    relaunch: vi.fn(async () => undefined),
    storage,
    now: () => NOW,
  };
  // The replacements are mocks as well; the test reaches them by their own names.
  Object.assign(deps, change);
  return { deps, storage };
}

async function started(deps: AppUpdateDeps) {
  const controller = new AppUpdateController(deps);
  await controller.start();
  return controller;
}

/** A controller with `release` on offer, found by a manual check. */
async function offering(deps: ReturnType<typeof makeDeps>["deps"], release: UpdateRelease) {
  deps.checkForUpdate.mockResolvedValue(release);
  const controller = await started(deps);
  await controller.checkNow();
  expect(controller.getState().status).toBe("available");
  return controller;
}

beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] }));
afterEach(() => vi.useRealTimers());

describe("checking", () => {
  test("the first run checks 1.5 seconds after start, stores the time even when failing, and not again", async () => {
    const { deps, storage } = makeDeps({
      checkForUpdate: vi.fn(async () => Promise.reject(new Error("operation timed out"))),
    });
    const controller = await started(deps);
    await vi.advanceTimersByTimeAsync(1499);
    expect(deps.checkForUpdate).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(deps.checkForUpdate).toHaveBeenCalledWith({ timeout: 12_000 });
    expect(controller.getState()).toMatchObject({
      status: "error",
      errorMessage:
        "인터넷 또는 업데이트 서버에 연결하지 못했습니다. 앱과 서버는 계속 정상적으로 사용할 수 있습니다.",
      message: "Emberkeep 앱 업데이트 확인에 실패했습니다.",
      lastCheckedAt: NOW.toISOString(),
      busy: false,
    });
    expect(JSON.parse(storage.getItem(PREFERENCES_KEY)!)).toEqual({
      autoCheckEnabled: true,
      lastCheckedAt: NOW.toISOString(),
      skippedVersion: null,
    });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(deps.checkForUpdate).toHaveBeenCalledTimes(1);
  });

  test("a check 23 hours ago stops the automatic check but not a manual one", async () => {
    const { deps, storage } = makeDeps();
    const earlier = new Date(NOW.getTime() - 23 * 3_600_000).toISOString();
    storage.setItem(
      PREFERENCES_KEY,
      JSON.stringify({ autoCheckEnabled: true, lastCheckedAt: earlier, skippedVersion: null }),
    );
    const controller = await started(deps);
    await vi.advanceTimersByTimeAsync(2000);
    expect(deps.checkForUpdate).not.toHaveBeenCalled();
    await controller.checkNow();
    expect(controller.getState()).toMatchObject({
      status: "current",
      message: "Emberkeep 2.1.6은(는) 최신 버전입니다.",
    });
  });

  test("outside the shell nothing is asked and a manual check explains why", async () => {
    const { deps } = makeDeps({ inShell: false });
    const controller = await started(deps);
    await vi.advanceTimersByTimeAsync(2000);
    await controller.checkNow();
    expect(deps.checkForUpdate).not.toHaveBeenCalled();
    expect(deps.getAppVersion).not.toHaveBeenCalled();
    expect(controller.getState()).toMatchObject({
      status: "error",
      errorMessage: "브라우저 미리보기에서는 앱 업데이트를 확인할 수 없습니다.",
      message: "실제 Emberkeep 앱에서 확인해 주세요.",
    });
  });

  test("a pre-release is refused and its handle closed", async () => {
    const { deps } = makeDeps();
    const release = fakeRelease("2.2.0-beta.1");
    deps.checkForUpdate.mockResolvedValue(release);
    const controller = await started(deps);
    await controller.checkNow();
    expect(controller.getState()).toMatchObject({
      status: "error",
      errorMessage: "안정 버전 형식이 아닌 업데이트 응답을 거부했습니다.",
      message: "업데이트 버전 정보를 확인할 수 없습니다.",
      bannerVisible: false,
      availableUpdate: null,
    });
    expect(release.close).toHaveBeenCalled();
  });

  test("a skipped version is not offered again, a newer one is", async () => {
    const { deps } = makeDeps();
    const controller = await offering(deps, fakeRelease("2.2.0"));
    await controller.skipAvailableVersion();
    expect(controller.getState()).toMatchObject({
      status: "current",
      message: "Emberkeep 2.2.0 버전을 건너뛰었습니다.",
    });

    await controller.checkNow();
    expect(controller.getState()).toMatchObject({
      status: "current",
      bannerVisible: false,
      message: "Emberkeep 2.2.0 버전은 사용자가 건너뛰었습니다.",
    });
    deps.checkForUpdate.mockResolvedValue(fakeRelease("2.3.0"));
    await controller.checkNow();
    expect(controller.getState()).toMatchObject({
      status: "available",
      bannerVisible: true,
      availableUpdate: { version: "2.3.0", sizeBytes: 300, notes: "## 새 기능\n- 빠름" },
      message: "새로운 Emberkeep 2.3.0 버전을 사용할 수 있습니다.",
    });
  });

  test("after remindLater the banner returns only with the next check", async () => {
    const { deps } = makeDeps();
    const controller = await offering(deps, fakeRelease("2.2.0"));
    controller.remindLater();
    expect(controller.getState()).toMatchObject({ bannerVisible: false, status: "available" });
    await controller.checkNow();
    expect(controller.getState().bannerVisible).toBe(true);
  });
});

describe("updating", () => {
  test("the portable edition opens the download page and downloads nothing", async () => {
    const { deps } = makeDeps();
    const release = fakeRelease("2.2.0");
    const controller = await offering(deps, release);
    await controller.startUpdate();
    expect(deps.openAppDownloadPage).toHaveBeenCalledTimes(1);
    expect(release.download).not.toHaveBeenCalled();
    expect(controller.getState()).toMatchObject({
      status: "available",
      message: "포터블판은 공식 다운로드 페이지에서 새 버전을 직접 받아야 합니다.",
    });
  });

  test("without a signature key nothing is downloaded", async () => {
    const { deps } = makeDeps({
      getAppUpdateEnvironment: vi.fn(async () => ({ ...INSTALLABLE, signatureConfigured: false })),
    });
    const release = fakeRelease("2.2.0");
    const controller = await offering(deps, release);
    await controller.startUpdate();
    expect(release.download).not.toHaveBeenCalled();
    expect(controller.getState()).toMatchObject({
      status: "error",
      errorMessage: "업데이트 공개 서명키가 아직 등록되지 않아 다운로드와 설치를 차단했습니다.",
    });
  });

  test("two running servers open the guard; a guard that times out installs nothing", async () => {
    const { deps } = makeDeps({
      getAppUpdateEnvironment: vi.fn(async () => INSTALLABLE),
      runningServerCount: vi.fn(async () => 2),
      stopAllServersForUpdate: vi.fn(async () => ({
        stopped: false,
        remainingServerIds: ["a"],
        message:
          "제한 시간 안에 종료되지 않은 서버가 있어 업데이트를 중단했습니다. 서버를 강제 종료하지 않았습니다.",
      })),
    });
    const release = fakeRelease("2.2.0");
    const controller = await offering(deps, release);
    await controller.startUpdate();
    expect(controller.getState()).toMatchObject({
      status: "ready",
      serverGuardOpen: true,
      detailsOpen: true,
      receivedBytes: 300,
      progress: 100,
      message: "실행 중인 서버 2개를 먼저 종료해야 합니다.",
    });
    expect(release.install).not.toHaveBeenCalled();

    await controller.stopServersAndInstall();
    expect(deps.stopAllServersForUpdate).toHaveBeenCalledWith(60);
    expect(release.install).not.toHaveBeenCalled();
    expect(deps.cancelAppUpdateInstall).not.toHaveBeenCalled();
    expect(controller.getState()).toMatchObject({
      status: "error",
      errorMessage:
        "제한 시간 안에 종료되지 않은 서버가 있어 업데이트를 중단했습니다. 서버를 강제 종료하지 않았습니다.",
      message: "서버를 강제로 종료하지 않았으며 업데이트 설치를 취소했습니다.",
      busy: false,
    });
  });

  test("servers that stop let the install go on under the guard they left", async () => {
    const { deps } = makeDeps({ getAppUpdateEnvironment: vi.fn(async () => INSTALLABLE) });
    deps.runningServerCount.mockResolvedValueOnce(2);
    const release = fakeRelease("2.2.0");
    const controller = await offering(deps, release);
    await controller.startUpdate();
    await controller.stopServersAndInstall();
    expect(release.install).toHaveBeenCalledTimes(1);
    expect(deps.beginAppUpdateInstall).not.toHaveBeenCalled();
    expect(deps.relaunch).toHaveBeenCalledTimes(1);
  });

  test("a verified download survives a failed install and is installed without downloading again", async () => {
    const { deps } = makeDeps({ getAppUpdateEnvironment: vi.fn(async () => INSTALLABLE) });
    const release = fakeRelease("2.2.0");
    release.install.mockRejectedValueOnce(
      new Error("업데이트 파일로 실행 파일을 바꾸지 못했습니다: Input/output error"),
    );
    const controller = await offering(deps, release);

    await controller.startUpdate();
    expect(controller.getState()).toMatchObject({
      status: "error",
      errorMessage: "업데이트 파일로 실행 파일을 바꾸지 못했습니다: Input/output error",
      message: "Emberkeep 앱 업데이트를 완료하지 못했습니다. 다시 시도할 수 있습니다.",
    });
    expect(deps.beginAppUpdateInstall).toHaveBeenCalledTimes(1);
    expect(deps.cancelAppUpdateInstall).toHaveBeenCalledTimes(1);
    expect(release.close).not.toHaveBeenCalled();

    await controller.startUpdate();
    expect(release.download).toHaveBeenCalledTimes(1);
    expect(release.install).toHaveBeenCalledTimes(2);
    expect(deps.relaunch).toHaveBeenCalledTimes(1);
    expect(deps.cancelAppUpdateInstall).toHaveBeenCalledTimes(1);
  });

  test("a failed download drops the handle and the next start checks again", async () => {
    const { deps } = makeDeps({ getAppUpdateEnvironment: vi.fn(async () => INSTALLABLE) });
    const release = fakeRelease("2.2.0");
    release.download.mockRejectedValueOnce(new Error("update signature check failed: another key"));
    const controller = await offering(deps, release);
    await controller.startUpdate();
    expect(controller.getState()).toMatchObject({
      status: "error",
      errorMessage:
        "업데이트 서명이 올바르지 않아 설치를 중단했습니다. 기존 앱과 서버 파일은 변경되지 않았습니다.",
    });
    expect(release.close).toHaveBeenCalledTimes(1);
    expect(deps.beginAppUpdateInstall).not.toHaveBeenCalled();

    await controller.startUpdate();
    expect(deps.checkForUpdate).toHaveBeenCalledTimes(2);
    expect(release.download).toHaveBeenCalledTimes(1);
  });

  test("a restart that fails gives the guard back", async () => {
    const { deps } = makeDeps({
      getAppUpdateEnvironment: vi.fn(async () => INSTALLABLE),
      relaunch: vi.fn(async () => Promise.reject(new Error("exec failed"))),
    });
    const controller = await offering(deps, fakeRelease("2.2.0"));
    await controller.startUpdate();
    expect(controller.getState().errorMessage).toBe(
      "업데이트 설치 후 Emberkeep 재실행에 실패했습니다: exec failed",
    );
    expect(deps.cancelAppUpdateInstall).toHaveBeenCalledTimes(1);
  });
});
