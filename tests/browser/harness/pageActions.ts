import { join } from "node:path";
import type { Locator, Page } from "playwright-core";
import type { App } from "./app";
import { screenshotFolder } from "./buildFolder";

/** Opens the application's page and waits until it follows the native events and the close request. */
export async function openApp(page: Page, app: App): Promise<void> {
  await Promise.all([page.waitForResponse("**/shell/window/hold-close"), page.goto(app.url)]);
}

/** Clicks an entry of the main menu. */
export function goTo(page: Page, entry: "대시보드" | "서버" | "자동화" | "설정"): Promise<void> {
  return page.getByRole("navigation", { name: "주요 메뉴" }).getByRole("button", { name: entry }).click();
}

/** Runs `trigger`, answers the yes/no question that it raises, and gives the question's text. */
export async function answerQuestion(
  page: Page,
  answer: "yes" | "no",
  trigger: () => Promise<unknown>,
): Promise<string> {
  const answered = page.waitForEvent("dialog").then(async (dialog) => {
    await (answer === "yes" ? dialog.accept() : dialog.dismiss());
    return dialog.message();
  });
  const [question] = await Promise.all([answered, trigger()]);
  return question;
}

/** Makes a native command fail with `text` for this page, until `page.unrouteAll()`. */
export async function failCommand(page: Page, command: string, text: string): Promise<void> {
  await page.route(`**/ipc/${command}`, (route) =>
    route.fulfill({ status: 400, body: JSON.stringify(text) }),
  );
}

/** Makes a native command answer `result` for this page without running it, until `page.unrouteAll()`. */
export async function answerCommand(page: Page, command: string, result: unknown): Promise<void> {
  await page.route(`**/ipc/${command}`, (route) =>
    route.fulfill({ status: 200, contentType: "application/json", body: JSON.stringify(result) }),
  );
}

/** Makes the shell describe itself to this page with `facts`, as another kind of run would. */
export async function pretendShellFacts(page: Page, facts: object): Promise<void> {
  await page.route("**/shell/app/facts", (route) =>
    route.fulfill({ status: 200, contentType: "application/json", body: JSON.stringify(facts) }),
  );
}

/** Makes the shell say, for this page, that it has a folder dialog, as a run with a desktop does. */
export function pretendFolderDialog(page: Page): Promise<void> {
  return pretendShellFacts(page, { system: "linux", folderDialog: true });
}

/** Saves the page as build/screenshots/<name>.png. */
export async function saveScreenshot(page: Page, name: string): Promise<void> {
  await page.screenshot({ path: join(screenshotFolder, `${name}.png`), animations: "disabled" });
}

/** The alpha of the element's own computed background colour: 1 where nothing behind it shows through. */
export function backgroundAlpha(element: Locator): Promise<number> {
  return element.evaluate((node) => {
    const colour = getComputedStyle(node).backgroundColor;
    const parts =
      /rgba?\(([^)]*)\)/
        .exec(colour)?.[1]
        ?.split(/[\s,/]+/)
        .filter(Boolean) ?? [];
    return parts.length < 4 ? (parts.length === 3 ? 1 : 0) : Number(parts[3]);
  });
}
