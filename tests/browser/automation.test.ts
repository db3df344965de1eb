import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { expect } from "vitest";
import {
  type App,
  answerQuestion,
  backgroundAlpha,
  failCommand,
  goTo,
  openApp,
  pretendShellFacts,
  saveScreenshot,
  test,
} from "./harness";

/** A request as the page's schedule form sends it. */
function request(action: string, minutes: number, serverId = "wild") {
  return {
    schemaVersion: 2,
    serverId,
    action,
    trigger: { kind: "after_minutes", minutes },
    enabled: true,
    announcement: { enabled: false, offsetsSeconds: [600], message: "{time} 뒤 {action}" },
    backupAfterStop: false,
    playerPolicy: "proceed",
    playerDelayMinutes: 10,
    maxPlayerDelays: 3,
    missedRunGraceMinutes: 15,
  };
}

interface Schedule {
  id: string;
  action: string;
  enabled: boolean;
  nextRunAt: string | null;
  trigger: { kind: string; minutes?: number };
  announcement: { enabled: boolean };
  playerPolicy: string;
}

async function openAutomation(app: App, page: Page) {
  await app.registerServer({ id: "wild", name: "야생" });
  await openApp(page, app);
  await goTo(page, "자동화");
}

function dialog(page: Page) {
  return page.getByRole("dialog");
}

function row(page: Page, name: string) {
  return page.getByRole("list").getByRole("listitem", { name });
}

function notice(page: Page, text: string) {
  return page.getByRole("status").filter({ hasText: text }).waitFor();
}

test("a schedule is made, changed, paused, resumed, run and deleted on the page", async ({ app, page }) => {
  await openAutomation(app, page);
  await page.getByText("표시할 예약이 없습니다.").waitFor();

  await page.getByRole("button", { name: "예약 만들기" }).first().click();
  await dialog(page).getByRole("heading", { name: "새 예약 만들기" }).waitFor();
  // The page behind must not show through the form's labels and fields.
  expect(await backgroundAlpha(dialog(page))).toBe(1);
  await dialog(page).getByLabel("작업").selectOption({ label: "서버 재시작" });
  await dialog(page).getByRole("switch", { name: "종료 전 공지" }).check({ force: true });
  await dialog(page).getByRole("button", { name: "연기" }).click();
  await dialog(page).getByLabel("최대 연기 횟수").fill("5");
  // A start hides the shutdown settings, and keeps them for a stop again.
  await dialog(page).getByLabel("작업").selectOption({ label: "서버 시작" });
  expect(await dialog(page).getByText("안전 종료 설정").count()).toBe(0);
  await dialog(page).getByLabel("작업").selectOption({ label: "서버 재시작" });
  expect(await dialog(page).getByLabel("최대 연기 횟수").inputValue()).toBe("5");
  const checked = page.waitForRequest("**/ipc/check_schedule_conflicts");
  await dialog(page).getByRole("button", { name: "예약 만들기" }).click();
  expect((await checked).postDataJSON()).not.toHaveProperty("excludeScheduleId");
  await notice(page, "새 예약을 만들었습니다.");
  await saveScreenshot(page, "automation");

  const [made] = await app.invoke<Schedule[]>("list_schedules");
  expect(made).toMatchObject({
    action: "restart",
    trigger: { kind: "after_minutes", minutes: 30 },
    announcement: { enabled: true },
    playerPolicy: "delay",
    maxPlayerDelays: 5,
  });
  const shown = row(page, "야생 서버 재시작");
  await shown.getByText("활성", { exact: true }).waitFor();

  // Editing sends its own id, so that it does not conflict with itself.
  await shown.getByRole("button", { name: "수정" }).click();
  await dialog(page).getByLabel("몇 분 뒤 실행").fill("45");
  const rechecked = page.waitForRequest("**/ipc/check_schedule_conflicts");
  await dialog(page).getByRole("button", { name: "변경사항 저장" }).click();
  expect((await rechecked).postDataJSON()).toMatchObject({ excludeScheduleId: made!.id });
  await notice(page, "예약을 수정했습니다.");
  expect((await app.invoke<Schedule[]>("list_schedules"))[0]!.trigger.minutes).toBe(45);

  await shown.getByRole("button", { name: "일시 정지" }).click();
  await notice(page, "예약을 일시 정지했습니다.");
  await shown.getByText("일시 정지됨").waitFor();
  expect((await app.invoke<Schedule[]>("list_schedules"))[0]!.enabled).toBe(false);
  await shown.getByRole("button", { name: "재활성" }).click();
  await notice(page, "예약을 다시 활성화했습니다.");
  expect((await app.invoke<Schedule[]>("list_schedules"))[0]!.enabled).toBe(true);

  const ran = page.waitForRequest("**/ipc/run_schedule_now");
  expect(
    await answerQuestion(page, "yes", () => shown.getByRole("button", { name: "즉시 실행" }).click()),
  ).toBe("'야생' 서버의 '서버 재시작' 작업을 지금 실행할까요?");
  expect((await ran).postDataJSON()).toEqual({ scheduleId: made!.id });

  expect(await answerQuestion(page, "no", () => shown.getByRole("button", { name: "삭제" }).click())).toBe(
    "'야생' 서버의 '서버 재시작' 예약을 삭제할까요?\n삭제한 예약은 되돌릴 수 없습니다.",
  );
  expect(await app.invoke("list_schedules")).toHaveLength(1);
  await answerQuestion(page, "yes", () => shown.getByRole("button", { name: "삭제" }).click());
  await notice(page, "예약을 삭제했습니다.");
  await page.getByText("표시할 예약이 없습니다.").waitFor();
  expect(await app.invoke("list_schedules")).toEqual([]);
});

test("conflicts hold the save back until they are confirmed", async ({ app, page }) => {
  await openAutomation(app, page);
  await app.invoke("create_schedule", { request: request("restart", 30) });
  await page.getByRole("button", { name: "예약 만들기" }).first().click();
  await dialog(page).getByLabel("작업").selectOption({ label: "서버 재시작" });
  const submit = dialog(page).getByRole("button", { name: "예약 만들기" });
  await submit.click();

  const box = dialog(page).getByRole("alert");
  await box.getByText("충돌 가능성이 있습니다").waitFor();
  expect(await submit.isDisabled()).toBe(true);
  await saveScreenshot(page, "automation-conflicts");

  // Any change hides the conflicts.
  await dialog(page).getByLabel("몇 분 뒤 실행").fill("31");
  expect(await box.count()).toBe(0);
  expect(await submit.isEnabled()).toBe(true);
  await dialog(page).getByLabel("몇 분 뒤 실행").fill("30");
  await submit.click();
  await box.waitFor();

  const checks: string[] = [];
  page.on("request", (sent) => sent.url().endsWith("/check_schedule_conflicts") && checks.push(sent.url()));
  expect(
    await answerQuestion(page, "yes", () =>
      box.getByRole("button", { name: "충돌을 확인하고 저장" }).click(),
    ),
  ).toBe("표시된 충돌 가능성을 확인했습니까? 그래도 예약을 저장할까요?");
  await notice(page, "새 예약을 만들었습니다.");
  expect(await dialog(page).count()).toBe(0);
  expect(checks).toEqual([]);
  expect(await app.invoke("list_schedules")).toHaveLength(2);
});

test("a failed load is shown and can be tried again", async ({ app, page }) => {
  await app.registerServer({ id: "wild", name: "야생" });
  await app.invoke("create_schedule", { request: request("backup", 60) });
  await openApp(page, app);
  await failCommand(page, "list_schedules", "예약 파일 형식이 올바르지 않습니다: 원인");
  await goTo(page, "자동화");
  await page.getByRole("alert").getByText("예약 파일 형식이 올바르지 않습니다: 원인").waitFor();

  await page.unrouteAll();
  await page.getByRole("button", { name: "다시 시도" }).click();
  await row(page, "야생 서버 백업").waitFor();
  expect(await page.getByRole("alert").count()).toBe(0);
});

test("the history keeps runs of deleted schedules, and the filters narrow the cards", async ({
  app,
  page,
}) => {
  await app.registerServer({ id: "wild", name: "야생" });
  await app.registerServer({ id: "calm", name: "평화" });
  const kept = await app.invoke<Schedule>("create_schedule", { request: request("restart", 30) });
  await app.invoke("create_schedule", { request: request("backup", 90, "calm") });

  const file = join(app.dataRoot, "schedules.json");
  const store = JSON.parse(await readFile(file, "utf8"));
  const record = (id: string, scheduleId: string, serverId: string, status: string, day: number) => ({
    id,
    scheduleId,
    serverId,
    action: "restart",
    scheduledForUtc: `2026-01-0${day}T00:00:00Z`,
    startedAtUtc: `2026-01-0${day}T00:00:00Z`,
    finishedAtUtc: `2026-01-0${day}T00:00:05Z`,
    status,
    message: `기록 ${id}`,
    error: status === "failed" ? "서버를 시작하지 못했습니다." : null,
    manual: false,
    delayCount: 0,
  });
  store.history = [
    record("r1", kept.id, "wild", "failed", 1),
    record("r2", "deleted-schedule", "wild", "missed", 2),
    record("r3", "other", "calm", "completed", 3),
  ];
  await writeFile(file, JSON.stringify(store));

  await openApp(page, app);
  await goTo(page, "자동화");
  const card = (label: string) => page.getByRole("group", { name: label }).locator("p").nth(1);
  await expect.poll(() => card("실패").textContent()).toBe("1건");
  expect(await card("놓침").textContent()).toBe("1건");
  expect(await card("완료").textContent()).toBe("1건");
  expect(await card("활성 예약").textContent()).toBe("2개");

  const history = page.getByRole("region", { name: "실행 기록" });
  // A failed run shows its error in place of its message.
  const failed = history.getByRole("listitem").filter({ hasText: "서버를 시작하지 못했습니다." });
  const missed = history.getByRole("listitem").filter({ hasText: "기록 r2" });
  await missed.waitFor();
  expect(await failed.getByText("기록 r1").count()).toBe(0);
  expect(await failed.getByRole("button", { name: "지금 다시 실행" }).count()).toBe(1);
  expect(await missed.getByRole("button", { name: "지금 다시 실행" }).count()).toBe(0);

  await page.getByLabel("서버 필터").selectOption({ label: "평화" });
  await expect.poll(() => card("완료").textContent()).toBe("1건");
  expect(await card("실패").textContent()).toBe("0건");
  expect(await card("놓침").textContent()).toBe("0건");
  expect(await card("활성 예약").textContent()).toBe("1개");
  expect(await history.getByRole("listitem").count()).toBe(1);
});

interface TrayContent {
  title: string;
  entries: { id: string; text: string; enabled: boolean }[];
}

test("the icon's lines follow a new schedule, and its entries reach the page", async ({ app, page }) => {
  await openAutomation(app, page);
  const lines = async () => {
    const { title, entries } = await app.shell<TrayContent>("tray/menu");
    return [title, ...entries.filter(({ enabled }) => !enabled).map(({ text }) => text)];
  };
  expect(await lines()).toEqual([
    "Emberkeep - 활성 예약 0개",
    "실행 중인 서버: 0개",
    "다음 예약: 없음",
    "최근 예약 결과: 없음",
  ]);

  const made = await app.invoke<Schedule>("create_schedule", { request: request("restart", 60) });
  await app.shell("tray/select", { icon: "left-up" });
  const local = new Date(made.nextRunAt!);
  const two = (value: number) => String(value).padStart(2, "0");
  const when = `${two(local.getMonth() + 1)}-${two(local.getDate())} ${two(local.getHours())}:${two(local.getMinutes())}`;
  expect(await lines()).toEqual([
    "Emberkeep - 활성 예약 1개",
    "실행 중인 서버: 0개",
    `다음 예약: ${when} (재시작)`,
    "최근 예약 결과: 없음",
  ]);

  await goTo(page, "대시보드");
  await app.shell("tray/select", { entry: "emberkeep-tray-status" });
  await page.getByRole("heading", { name: "자동화" }).waitFor();

  const question = await answerQuestion(page, "yes", () =>
    app.shell("tray/select", { entry: "emberkeep-tray-exit" }),
  );
  expect(question).toContain("활성 예약이 1개 있습니다.");
  expect(await app.exited).toBe(0);
  const store = JSON.parse(await readFile(join(app.dataRoot, "schedules.json"), "utf8"));
  expect(store.schedules.map(({ enabled }: { enabled: boolean }) => enabled)).toEqual([false]);
});

test("without a window to hide, a close with active schedules keeps the application", async ({
  app,
  page,
}) => {
  await openAutomation(app, page);
  await app.invoke("create_schedule", { request: request("stop", 60) });
  await app.requestClose();
  await page
    .getByRole("status")
    .filter({ hasText: "Emberkeep를 트레이로 숨기지 못했습니다: Emberkeep 창을 찾을 수 없습니다." })
    .waitFor();
  expect(await app.invoke("get_close_policy")).toMatchObject({
    activeScheduleCount: 1,
    shouldMinimizeToTray: true,
  });
  expect(
    await app.invoke<Error | string>("hide_main_window_to_tray").catch((error: Error) => error.message),
  ).toBe("Emberkeep 창을 찾을 수 없습니다.");
});

test("while a schedule is active, the note says what a close leaves running and how to come back", async ({
  app,
  page,
}) => {
  await app.registerServer({ id: "wild", name: "야생" });
  await app.invoke("create_schedule", { request: request("stop", 60) });
  const note = (text: string) =>
    page.getByRole("status").filter({ hasText: "Emberkeep가 실행 중일 때 예약이 동작합니다." }).filter({
      hasText: text,
    });
  // Without a desktop there is neither window nor icon: the page is opened from the address again.
  await openApp(page, app);
  await goTo(page, "자동화");
  await note(
    '활성 예약이 있는 동안 이 페이지를 닫아도 Emberkeep와 예약은 계속 실행됩니다. Emberkeep를 실행할 때 출력된 "Emberkeep UI:" 주소로 이 페이지를 다시 열 수 있습니다.',
  ).waitFor();
  expect(await note("트레이").count()).toBe(0);

  // A Linux desktop's icon sits in its panel or top bar, not in a taskbar.
  await pretendShellFacts(page, { system: "linux", folderDialog: true, window: true, tray: true });
  await Promise.all([page.waitForResponse("**/shell/window/hold-close"), page.reload()]);
  await goTo(page, "자동화");
  await note(
    "활성 예약이 있는 동안 X를 누르면 Emberkeep가 트레이에서 계속 실행됩니다. 패널의 알림 영역이나 상단 표시줄의 표시기 영역에 있는 Emberkeep 아이콘으로 다시 열 수 있습니다.",
  ).waitFor();
  expect(await note("작업 표시줄").count()).toBe(0);
});

test("a run's result reaches the icon's last line", async ({ app, page }) => {
  await openAutomation(app, page);
  const made = await app.invoke<Schedule>("create_schedule", { request: request("backup", 60) });
  const run = await app.invoke<{ message: string; status: string }>("run_schedule_now", {
    scheduleId: made.id,
  });
  const { entries } = await app.shell<TrayContent>("tray/menu");
  const last = entries.find(({ id }) => id === "emberkeep-tray-last")!.text;
  expect(last).not.toBe("최근 예약 결과: 없음");
  expect(last).toContain(run.message.slice(0, 20));
  expect([...last].length).toBeLessThanOrEqual(83);
});
