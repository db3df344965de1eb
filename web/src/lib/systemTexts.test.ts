import { describe, expect, test } from "vitest";
import { systemTexts } from "./systemTexts";

describe("systemTexts", () => {
  // Each system's texts name its own paths and programs, never the other's.
  test.for<["windows" | "linux", RegExp, RegExp]>([
    [
      "windows",
      /^(예: )?(java 또는 )?[A-Z]:\\/,
      /\/home|\/usr|start\.sh|시스템 모니터|ufw|cron|systemd|패널|상단 표시줄/,
    ],
    ["linux", /^(예: )?(java 또는 )?\//, /[A-Z]:\\|\\|\.exe|작업관리자|작업 표시줄|Windows/],
  ])("%s", ([system, ownPath, otherWords]) => {
    const texts = systemTexts({ system, tray: true });
    for (const path of [
      texts.javaPathPlaceholder,
      texts.serverFolderPlaceholder,
      texts.worldFolderPlaceholder,
    ])
      expect(path).toMatch(ownPath);
    for (const text of Object.values(texts)) expect(text).not.toMatch(otherWords);
  });

  test("the launch settings' save names every script it rewrote", () => {
    expect(systemTexts({ system: "windows", tray: true }).runtimeSaved).toBe(
      "실행 설정을 저장하고 start.bat을 다시 만들었습니다.",
    );
    expect(systemTexts({ system: "linux", tray: true }).runtimeSaved).toBe(
      "실행 설정을 저장하고 start.bat과 start.sh를 다시 만들었습니다.",
    );
  });

  // Where the icon sits that brings Emberkeep back, or, without one, what closing the page leaves running.
  const windowsArea = "작업 표시줄 오른쪽 알림 영역";
  const linuxArea = "패널의 알림 영역이나 상단 표시줄의 표시기 영역";
  const address = 'Emberkeep를 실행할 때 출력된 "Emberkeep UI:" 주소로 이 페이지를 다시 열 수 있습니다.';
  const withoutIcon = {
    keptRunningNote: `활성 예약이 있는 동안 이 페이지를 닫아도 Emberkeep와 예약은 계속 실행됩니다. ${address}`,
    reopenAfterClose: address,
    reopenFromIcon: address,
  };
  test.for<["windows" | "linux", boolean, object]>([
    [
      "windows",
      true,
      {
        keptRunningNote: `활성 예약이 있는 동안 X를 누르면 Emberkeep가 트레이에서 계속 실행됩니다. ${windowsArea}의 Emberkeep 아이콘으로 다시 열 수 있습니다.`,
        reopenAfterClose: `${windowsArea}에서 다시 열 수 있습니다.`,
        reopenFromIcon: `${windowsArea}의 Emberkeep 아이콘을 누르면 다시 열 수 있습니다.`,
      },
    ],
    [
      "linux",
      true,
      {
        keptRunningNote: `활성 예약이 있는 동안 X를 누르면 Emberkeep가 트레이에서 계속 실행됩니다. ${linuxArea}에 있는 Emberkeep 아이콘으로 다시 열 수 있습니다.`,
        reopenAfterClose: `${linuxArea}에서 다시 열 수 있습니다.`,
        reopenFromIcon: `${linuxArea}에 있는 Emberkeep 아이콘을 누르면 다시 열 수 있습니다.`,
      },
    ],
    ["linux", false, withoutIcon],
    ["windows", false, withoutIcon],
  ])("the way back on %s with an icon: %s", ([system, tray, texts]) => {
    expect(systemTexts({ system, tray })).toMatchObject(texts);
  });

  test("a run without an icon keeps its system's paths", () => {
    expect(systemTexts({ system: "linux", tray: false }).worldFolderPlaceholder).toMatch(/^예: \/home\//);
  });
});
