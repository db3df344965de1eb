import { describe, expect, test } from "vitest";
import { systemTexts } from "./systemTexts";

describe("systemTexts", () => {
  // Each system's texts name its own paths and programs, never the other's.
  test.for<["windows" | "linux", RegExp, RegExp]>([
    ["windows", /^(예: )?(java 또는 )?[A-Z]:\\/, /\/home|\/usr|start\.sh|시스템 모니터|ufw|cron|systemd/],
    ["linux", /^(예: )?(java 또는 )?\//, /[A-Z]:\\|\\|\.exe|작업관리자|Windows/],
  ])("%s", ([system, ownPath, otherWords]) => {
    const texts = systemTexts(system);
    for (const path of [
      texts.javaPathPlaceholder,
      texts.serverFolderPlaceholder,
      texts.worldFolderPlaceholder,
    ])
      expect(path).toMatch(ownPath);
    for (const text of Object.values(texts)) expect(text).not.toMatch(otherWords);
  });

  test("the launch settings' save names every script it rewrote", () => {
    expect(systemTexts("windows").runtimeSaved).toBe("실행 설정을 저장하고 start.bat을 다시 만들었습니다.");
    expect(systemTexts("linux").runtimeSaved).toBe(
      "실행 설정을 저장하고 start.bat과 start.sh를 다시 만들었습니다.",
    );
  });
});
