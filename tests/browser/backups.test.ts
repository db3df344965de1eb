import { mkdir, readFile, rm, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { expect } from "vitest";
import { answerQuestion, goTo, openApp, saveScreenshot, test } from "./harness";
import { button, holdCommand, ServersPage } from "./harness/serversPage";

test("the backups tab makes, lists and restores backups, and retries a failed one", async ({ app, page }) => {
  const server = await app.registerServer({ id: "wild", name: "야생" });
  const levelFile = join(server.path, "world", "level.dat");
  await mkdir(join(server.path, "world"));
  await writeFile(levelFile, "before");
  const servers = await ServersPage.open(page, app);
  await servers.openTab("백업");
  const made = page.getByRole("region", { name: "백업 만들기" });
  const listed = page.getByRole("region", { name: "백업 목록" });
  await listed.getByText("백업이 없습니다.").waitFor();

  // While one backup is being made, no kind can be started.
  const finishCreate = await holdCommand(page, "create_backup");
  await button(made, "world").click();
  await expect.poll(() => made.getByRole("button", { disabled: true }).count()).toBe(5);
  finishCreate();
  await made.getByText("야생 서버의 world 백업을 만들었습니다.").waitFor();
  await expect.poll(() => listed.getByRole("listitem").count()).toBe(1);
  expect(await listed.getByRole("listitem").textContent()).toContain(join(server.path, "backups", "worlds"));

  await writeFile(levelFile, "after");
  const question = await answerQuestion(page, "yes", () => button(listed, "복원").click());
  expect(question).toBe(
    '"야생" 서버에 world 백업을 복원할까요?\n\n현재 파일이 교체될 수 있으므로 대상 서버 이름과 백업 종류를 다시 확인하세요.',
  );
  await made.getByText("야생 서버에 백업을 복원했습니다.").waitFor();
  expect(await readFile(levelFile, "utf8")).toBe("before");
  expect(await listed.getByRole("listitem").count()).toBe(1); // the list is not reloaded after a restore

  await rm(join(server.path, "server.jar"));
  await button(made, "jar").click();
  await made.getByRole("alert").getByText("백업할 server.jar가 없습니다.").waitFor();
  await made.getByText("야생 서버에 백업을 복원했습니다.").waitFor(); // the notice stays beside the error
  await saveScreenshot(page, "backups-failed-create");
  await button(made, "다시 시도").click();
  await expect.poll(() => listed.getByRole("listitem").count()).toBe(2); // now with the safety copy
  await made.getByRole("alert").waitFor();

  // A declined question restores nothing.
  await writeFile(levelFile, "kept");
  await answerQuestion(page, "no", () => button(listed.getByRole("listitem").first(), "복원").click());
  expect(await readFile(levelFile, "utf8")).toBe("kept");
});

test("the dashboard sums up the backups of three servers, one of which cannot list them", async ({
  app,
  page,
}) => {
  await app.registerServer({ id: "alpha", name: "알파" });
  await app.registerServer({ id: "beta", name: "베타" });
  const broken = await app.registerServer({ id: "gamma", name: "감마", status: "error" });
  await app.invoke("create_backup", { serverId: "alpha", kind: "jar" });
  await app.invoke("create_backup", { serverId: "beta", kind: "full" });
  await writeFile(join(broken.path, "backups"), "a file where the folder belongs");
  await openApp(page, app);

  const card = (label: string) => page.getByRole("group", { name: label, exact: true });
  const backupState = page.getByRole("region", { name: "백업 상태" });
  await backupState.getByText("1개 서버의 백업 정보를 불러오지 못했습니다.").waitFor();
  // Both backups were made within the same second or two; either may be the newer one.
  expect(["서버 코어", "전체"]).toContain(await card("최근 백업").locator("p").nth(1).textContent());
  await card("다음 예약").getByText("없음", { exact: true }).waitFor();
  const operations = page.getByRole("region", { name: "운영 상태" });
  await operations.getByText("활성 예약이 없습니다.").waitFor();
  await operations.getByText("감마 서버가 오류 상태입니다.").waitFor();
  await operations.getByText(/ 남음 · \d+% 사용$/).waitFor();
  await saveScreenshot(page, "dashboard-backups");

  await rm(join(broken.path, "backups"));
  await button(backupState, "다시 시도").click();
  await backupState.getByText(/^(서버 코어|전체) 백업$/).waitFor();
  expect(await backupState.getByRole("alert").count()).toBe(0);
  await goTo(page, "서버");
  await goTo(page, "대시보드");
  await backupState.getByText(/^(서버 코어|전체) 백업$/).waitFor();
});
