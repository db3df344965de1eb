import type { RuntimeConfig, ServerProperties } from "../../../api/records";
import type { SelectOption } from "../../../lib/selectOptions";

/** The encodings that the launch settings accept, as the form offers them. */
export const ENCODING_OPTIONS: readonly SelectOption[] = [
  { value: "UTF-8", label: "UTF-8" },
  { value: "MS949", label: "MS949 / CP949" },
];

export const PORT_RANGE_MESSAGE = "서버 포트는 1부터 65535 사이로 설정하세요.";

/** The command line that the start script runs with these settings. */
export function launchCommandPreview(config: RuntimeConfig): string {
  const java = config.javaPath?.trim() || "java";
  const parts = [`"${java}"`, `-Xms${config.ramMb}M -Xmx${config.ramMb}M`];
  if (config.preTouchMemory) parts.push("-XX:+AlwaysPreTouch");
  parts.push(`-Dfile.encoding=${config.encoding === "" ? "UTF-8" : config.encoding}`);
  const extraArgs = config.extraArgs.trim();
  if (extraArgs !== "") parts.push(extraArgs);
  parts.push(`-jar "${config.jarName.trim() || "server.jar"}"`);
  if (config.nogui) parts.push("nogui");
  return parts.join(" ");
}

/** How a true/false entry shows: only the exact text "true" is on. */
export function boolSelectValue(text: string | undefined): "true" | "false" {
  return text === "true" ? "true" : "false";
}

/** The server's port as the network sub-tab shows and checks it. */
export function serverPortText(properties: ServerProperties, runtime: RuntimeConfig): string {
  const entry = properties["server-port"];
  if (entry) return entry;
  return runtime.port ? String(runtime.port) : "25565";
}

/** The port that a text names, when it is a whole number from 1 to 65535. */
export function parsePortText(text: string): number | null {
  if (!/^\d{1,5}$/.test(text.trim())) return null;
  const port = Number(text.trim());
  return port >= 1 && port <= 65535 ? port : null;
}
