import { expect } from "vitest";
import type { Page } from "playwright-core";
import { goTo, openApp, saveScreenshot, test } from "./harness";

// A 1 × 1 PNG.
const PIXEL = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==",
  "base64",
);

const rootProperty = (page: Page, name: string) =>
  page.evaluate((property) => document.documentElement.style.getPropertyValue(property), name);
const presetOnRoot = (page: Page) => page.evaluate(() => document.documentElement.dataset.backgroundPreset);

test("a preset and a custom image are stored and come back after a reload", async ({ app, page }) => {
  await openApp(page, app);
  await goTo(page, "설정");
  expect(await page.getByText("준비 중").count()).toBe(0);

  await page.getByRole("button", { name: /포레스트/ }).click();
  expect(await presetOnRoot(page)).toBe("forest");
  await page.reload();
  await expect.poll(() => presetOnRoot(page)).toBe("forest");
  await goTo(page, "설정");
  expect(await page.getByRole("button", { name: /포레스트/ }).getAttribute("aria-pressed")).toBe("true");
  await saveScreenshot(page, "settings-page");

  await page
    .locator('input[type="file"]')
    .setInputFiles({ name: "wall.png", mimeType: "image/png", buffer: PIXEL });
  await page.getByText("사용자 배경을 적용했습니다: wall.png").waitFor();
  await expect.poll(() => rootProperty(page, "--app-wallpaper")).toMatch(/^url\("blob:/);
  await page.getByRole("slider", { name: "배경 흐림" }).fill("6");
  expect(await rootProperty(page, "--app-background-blur")).toBe("6px");

  await page.reload();
  await expect.poll(() => rootProperty(page, "--app-wallpaper")).toMatch(/^url\("blob:/);
  expect(await presetOnRoot(page)).toBe("custom");
  expect(await rootProperty(page, "--app-background-blur")).toBe("6px");
  const stored = await page.evaluate(() => localStorage.getItem("emberkeep.background.preferences.v2"));
  expect(JSON.parse(stored!)).toEqual({
    schemaVersion: 2,
    preset: "custom",
    dim: 0.46,
    blur: 6,
    panelOpacity: 0.14,
  });

  await goTo(page, "설정");
  for (const name of ["코어 업데이트 알림", "코어 자동 업데이트", "다운로드 전 백업", "API 캐시 사용"]) {
    expect(await page.getByRole("switch", { name }).isDisabled()).toBe(true);
  }
  await page.getByText("서버 코어 업데이트와 다운로드 설정은 아직 적용되지 않습니다.").waitFor();

  await page.getByRole("button", { name: "초기화" }).click();
  await expect.poll(() => rootProperty(page, "--app-wallpaper")).toBe("none");
  expect(await presetOnRoot(page)).toBe("graphite");
});
