import type { Locator, Page } from "playwright-core";
import type { App } from "./app";
import { goTo, openApp, saveScreenshot } from "./pageActions";

/** The button with exactly this label; "시작" is not "재시작". */
export function button(scope: Page | Locator, name: string): Locator {
  return scope.getByRole("button", { name, exact: true });
}

/** The labels of the buttons in `scope` that can be pressed. */
export function enabledButtons(scope: Locator): Promise<string[]> {
  return scope
    .getByRole("button", { disabled: false })
    .evaluateAll((buttons) => buttons.map((element) => element.ariaLabel ?? element.textContent));
}

/** Keeps a command's calls whose arguments hold `text` waiting, until the returned function is called. */
export async function holdCommand(page: Page, command: string, text = ""): Promise<() => void> {
  let release = () => {};
  const released = new Promise<void>((resolve) => (release = resolve));
  await page.route(`**/ipc/${command}`, async (route) => {
    if (route.request().postData()?.includes(text)) await released;
    await route.continue();
  });
  return release;
}

/** The parts of the servers page that tests reach for. */
export class ServersPage {
  /** The buttons of the selected server's header. */
  readonly actions: Locator;
  readonly console: Locator;
  readonly commandField: Locator;

  constructor(private readonly page: Page) {
    this.actions = page.getByRole("group", { name: "선택한 서버 작업" });
    this.console = page.getByRole("log");
    this.commandField = page.getByLabel("콘솔 명령");
  }

  static async open(page: Page, app: App): Promise<ServersPage> {
    await openApp(page, app);
    await goTo(page, "서버");
    return new ServersPage(page);
  }

  card(serverName: string): Locator {
    return this.page.getByRole("article", { name: serverName, exact: true });
  }

  selectedName(): Promise<string | null> {
    return this.page.locator("article[aria-current=true]").getAttribute("aria-label");
  }

  openTab(label: string): Promise<void> {
    return button(this.page.getByRole("navigation", { name: "서버 관리 탭" }), label).click();
  }

  async openTool(label: "코어 관리 열기" | "Java 관리 열기"): Promise<void> {
    await this.openTab("서버 설정");
    await button(this.page, label).click();
  }

  /** The console's lines, without the server's time and thread in front. */
  async consoleLines(): Promise<string[]> {
    const lines = await this.console.locator("div").allTextContents();
    return lines.map((line) => line.replace(/^\[.*?\]: /, ""));
  }

  async sendCommand(text: string): Promise<void> {
    await this.commandField.fill(text);
    await this.commandField.press("Enter");
  }
}

/** Saves a screenshot of the open tab, scrolled so that the tab bar is at the window's top. */
export async function saveTabScreenshot(page: Page, name: string): Promise<void> {
  await page
    .getByRole("navigation", { name: "서버 관리 탭" })
    .evaluate((tabs) => tabs.scrollIntoView({ block: "start" }));
  await saveScreenshot(page, name);
}
