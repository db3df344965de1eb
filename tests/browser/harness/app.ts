import { copyFile, mkdir, rename, writeFile } from "node:fs/promises";
import { join } from "node:path";
import type { RuntimeConfig, ServerInstance } from "../../../web/src/api/records";
import { setTimeout as delay } from "node:timers/promises";
import { fakeServerJar } from "./buildFolder";
import { linuxLaunch, type Launch } from "./launch";
import { LineProcess } from "./lineProcess";

/** How long a close of the page's application may take before the application is ended by force. */
const CLOSE_LIMIT_MS = 40_000;
/** The variables of the services' environment that name a file of this machine. */
const PATH_VARIABLES = ["EMBERKEEP_CA_FILE"];

/** The real executable, running headless on a free port with a data root of its own. */
export class App {
  readonly origin: string;
  private readonly token: string;

  private constructor(
    private readonly executable: LineProcess,
    private readonly launch: Launch,
    readonly dataRoot: string,
    /** The address that the application printed, with the secret in its fragment. */
    readonly url: string,
  ) {
    const { origin, hash } = new URL(url);
    this.origin = origin;
    this.token = hash.slice("#token=".length);
  }

  /**
   * `dataRoot` must lie in a private folder: the first run imports registries that it finds around it.
   * `program` is a copy of the Linux executable, or how to start another build.
   */
  static async start(
    dataRoot: string,
    environment: Record<string, string>,
    program: string | Launch = linuxLaunch(),
  ): Promise<App> {
    const launch = typeof program === "string" ? linuxLaunch(program) : program;
    await mkdir(dataRoot);
    const args = [...launch.leadingArgs, "--headless", "--port", "0"];
    const executable = new LineProcess(launch.program, args, {
      cwd: dataRoot,
      env: {
        ...process.env,
        ...environment,
        ...Object.fromEntries(
          PATH_VARIABLES.filter((name) => environment[name] !== undefined).map((name) => [
            name,
            launch.nativePath(environment[name]!),
          ]),
        ),
        EMBERKEEP_DATA_ROOT: launch.nativePath(dataRoot),
        EMBERKEEP_LAN_PROBE: "127.0.0.1",
      },
    });
    const announcement = await executable.readLine();
    return new App(executable, launch, dataRoot, announcement.replace("Emberkeep UI: ", ""));
  }

  /** The exit code, once the application has ended. */
  get exited(): Promise<number | null> {
    return this.executable.exited;
  }

  /** Runs a native command behind the page's back. Fails with the command's error text. */
  invoke<Result = unknown>(command: string, args: object = {}): Promise<Result> {
    return this.post(`/ipc/${command}`, args);
  }

  /** Calls a facility of the shell, such as "tray/menu", behind the page's back. */
  shell<Result = unknown>(facility: string, args: object = {}): Promise<Result> {
    return this.post(`/shell/${facility}`, args);
  }

  /** Presses the window's close button. */
  async requestClose(): Promise<void> {
    await this.post("/shell/window/request-close", {});
  }

  /** Registers a stopped Paper server that runs the fake server. A page that is already open is not told. */
  async registerServer(fields: Partial<ServerInstance> & { id: string }): Promise<ServerInstance> {
    const server: ServerInstance = {
      name: fields.id,
      path: join(this.dataRoot, "servers", fields.id),
      minecraftVersion: "1.19.4",
      core: "paper",
      coreDisplayName: "Paper",
      ramMb: 1024,
      port: 25565,
      status: "stopped",
      javaPath: null,
      createdAt: new Date().toISOString(),
      lastStartedAt: null,
      autoUpdate: false,
      updateNotifications: true,
      ...fields,
    };
    await mkdir(server.path, { recursive: true });
    await copyFile(fakeServerJar, join(server.path, "server.jar"));
    await writeFile(join(server.path, "eula.txt"), "eula=true\n");
    await writeFile(join(server.path, "runtime.json"), JSON.stringify(lightLaunchSettings(server)));

    const registry = join(this.dataRoot, "servers", "servers.json");
    const others = await this.invoke<ServerInstance[]>("list_servers");
    await writeFile(`${registry}.new`, JSON.stringify([server, ...others]));
    await rename(`${registry}.new`, registry);
    return server;
  }

  /** Ends the application, which stops its servers first. */
  async stop(): Promise<void> {
    if (this.launch.endsByClose) {
      await this.post("/shell/window/close", {}).catch(() => undefined);
      await Promise.race([this.exited, delay(CLOSE_LIMIT_MS)]);
    }
    await this.executable.stop();
  }

  private async post<Result>(path: string, body: object): Promise<Result> {
    const headers = { "Content-Type": "application/json", "X-Emberkeep-Token": this.token };
    const response = await fetch(this.origin + path, { method: "POST", headers, body: JSON.stringify(body) });
    const answer = await response.json();
    if (!response.ok) throw new Error(answer);
    return answer;
  }
}

/** The default settings would have each fake server claim its whole heap at start. */
function lightLaunchSettings({ javaPath, ramMb, port }: ServerInstance): RuntimeConfig {
  return {
    javaPath,
    ramMb,
    port,
    encoding: "UTF-8",
    jarName: "server.jar",
    nogui: true,
    extraArgs: "",
    preTouchMemory: false,
  };
}
