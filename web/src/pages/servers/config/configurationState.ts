import type {
  AntiXrayConfig,
  AntiXrayStatus,
  RuntimeConfig,
  ServerInstance,
  ServerProperties,
} from "../../../api/records";
import { defaultPropertiesEdit, defaultRuntimeEdit, fallbackAntiXrayStatus } from "./configurationDefaults";

/** The working copies of one server's configuration, and the JSON text of each as last loaded or saved. */
export interface ConfigurationState {
  serverId: string;
  runtimeEdit: RuntimeConfig;
  propertiesEdit: ServerProperties;
  antiXrayStatus: AntiXrayStatus;
  antiXrayEdit: AntiXrayConfig;
  savedRuntime: string;
  savedProperties: string;
  savedAntiXray: string;
}

type Server = Pick<ServerInstance, "id" | "javaPath" | "ramMb" | "port" | "core" | "minecraftVersion">;

const json = (value: unknown) => JSON.stringify(value);

/** A server's defaults, taken as loaded: nothing is unsaved until the user edits. */
export function defaultState(server?: Server): ConfigurationState {
  const status = fallbackAntiXrayStatus(server);
  return loadedState(server, defaultRuntimeEdit(server), defaultPropertiesEdit(server), status);
}

/** The copies as read from the server's files, laid over its defaults, with nothing unsaved. */
export function loadedState(
  server: Server | undefined,
  runtime: RuntimeConfig,
  properties: ServerProperties,
  antiXrayStatus: AntiXrayStatus,
): ConfigurationState {
  const runtimeEdit = { ...defaultRuntimeEdit(server), ...runtime };
  const propertiesEdit = { ...defaultPropertiesEdit(server), ...properties };
  return {
    serverId: server?.id ?? "",
    runtimeEdit,
    propertiesEdit,
    antiXrayStatus,
    antiXrayEdit: antiXrayStatus.config,
    savedRuntime: json(runtimeEdit),
    savedProperties: json(propertiesEdit),
    savedAntiXray: json(antiXrayStatus.config),
  };
}

/** Which copies differ from their loaded text; typing an old value back makes a copy clean again. */
export function dirtyFlags(state: ConfigurationState) {
  const runtime = json(state.runtimeEdit) !== state.savedRuntime;
  const properties = json(state.propertiesEdit) !== state.savedProperties;
  const antiXray = json(state.antiXrayEdit) !== state.savedAntiXray;
  return { runtime, properties, antiXray, any: runtime || properties || antiXray };
}

/** A port field's edit: the number of its text for the launch settings, and that number's text for the file. */
export function withPort(state: ConfigurationState, text: string): Partial<ConfigurationState> {
  const port = Number(text);
  return {
    runtimeEdit: { ...state.runtimeEdit, port },
    propertiesEdit: { ...state.propertiesEdit, "server-port": String(port) },
  };
}

/**
 * The copies after the launch settings were saved: the save also wrote "server-port" into the file, so the
 * entry's saved text takes the port, and a working copy whose only change was that port is clean again.
 */
export function withSavedRuntime(
  state: ConfigurationState,
  saved: RuntimeConfig,
): Partial<ConfigurationState> {
  const port = String(saved.port);
  const savedProperties = { ...(JSON.parse(state.savedProperties) as ServerProperties), "server-port": port };
  return {
    runtimeEdit: saved,
    savedRuntime: json(saved),
    propertiesEdit: { ...state.propertiesEdit, "server-port": port },
    savedProperties: json(savedProperties),
  };
}

/** The port that a "server-port" value names, by the rule the save uses: digits only, an optional "+" first. */
function portOfValue(value: string | undefined): number | null {
  if (value === undefined || !/^\+?\d+$/.test(value)) return null;
  const port = Number(value);
  return port <= 65535 ? port : null;
}

/**
 * The copies after server.properties was saved: a "server-port" that names a port went into the launch
 * settings too, so their saved text takes it, and so does the launch copy, which a later save sends whole.
 */
export function withSavedProperties(
  state: ConfigurationState,
  sent: ServerProperties,
): Partial<ConfigurationState> {
  const port = portOfValue(sent["server-port"]);
  if (port === null) return { savedProperties: json(sent) };
  const savedRuntime = { ...(JSON.parse(state.savedRuntime) as RuntimeConfig), port };
  return {
    savedProperties: json(sent),
    runtimeEdit: { ...state.runtimeEdit, port },
    savedRuntime: json(savedRuntime),
  };
}

/** Each working copy put back to its last loaded or saved text. */
export function discarded(state: ConfigurationState): Partial<ConfigurationState> {
  return {
    runtimeEdit: JSON.parse(state.savedRuntime) as RuntimeConfig,
    propertiesEdit: JSON.parse(state.savedProperties) as ServerProperties,
    antiXrayEdit: JSON.parse(state.savedAntiXray) as AntiXrayConfig,
  };
}

/** The status and the working copy after a read or a save of the anti-xray settings. */
export function withAntiXrayStatus(status: AntiXrayStatus): Partial<ConfigurationState> {
  return { antiXrayStatus: status, antiXrayEdit: status.config, savedAntiXray: json(status.config) };
}
