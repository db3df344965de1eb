import { useEffect, useRef, useState } from "react";
import { commandApi } from "../../../api/commandApi";
import type {
  AntiXrayConfig,
  AntiXrayStatus,
  RuntimeConfig,
  ServerInstance,
  ServerProperties,
} from "../../../api/records";
import { failureMessage } from "../../../lib/failureMessage";
import { useSystemTexts } from "../../../lib/systemTexts";
import { askYesNo } from "../../../shell/dialogs";
import type { PageActivity } from "../usePageActivity";
import { fallbackAntiXrayStatus } from "./configurationDefaults";
import {
  defaultState,
  dirtyFlags,
  discarded,
  loadedState,
  withAntiXrayStatus,
  withPort,
  withSavedProperties,
  withSavedRuntime,
  type ConfigurationState,
} from "./configurationState";

export const REREAD_ANTI_XRAY_QUESTION =
  "저장하지 않은 안티 엑스레이 변경 내용을 버리고 파일을 다시 읽을까요?";

export interface ServerConfiguration {
  runtimeEdit: RuntimeConfig;
  propertiesEdit: ServerProperties;
  antiXrayStatus: AntiXrayStatus;
  antiXrayEdit: AntiXrayConfig;
  runtimeDirty: boolean;
  propertiesDirty: boolean;
  antiXrayDirty: boolean;
  /** Whether any of the three copies holds unsaved edits. */
  dirty: boolean;
  setRuntimeField: <K extends keyof RuntimeConfig>(field: K, value: RuntimeConfig[K]) => void;
  setProperty: (key: string, value: string) => void;
  /** One port edit for both copies: the launch settings' port and the "server-port" entry. */
  setPort: (text: string) => void;
  setAntiXrayEdit: (config: AntiXrayConfig) => void;
  saveRuntime: () => Promise<void>;
  saveProperties: () => Promise<void>;
  rereadAntiXray: () => Promise<void>;
  saveAntiXray: () => Promise<void>;
  openAntiXrayFile: () => void;
  /** Puts every copy back to what was last loaded or saved. */
  discardEdits: () => void;
}

/**
 * The selected server's launch settings, server.properties and anti-xray settings, loaded once for each newly
 * selected server. Answers about a server that is no longer selected are dropped.
 */
export function useServerConfiguration(
  server: ServerInstance | undefined,
  { busy, setPageMessage, reportFailure }: PageActivity,
  onServersChanged: () => Promise<void>,
): ServerConfiguration {
  const [state, setState] = useState(() => defaultState(server));
  const texts = useSystemTexts();
  const selectedId = useRef(server?.id ?? "");
  selectedId.current = server?.id ?? "";

  // Settled while rendering, so that no frame shows one server's values under another's name.
  const serverId = server?.id ?? "";
  if (state.serverId !== serverId) setState(defaultState(server));

  const serverRef = useRef(server);
  serverRef.current = server;

  useEffect(() => {
    const selected = serverRef.current;
    if (!selected) return;
    const stillSelected = () => selectedId.current === selected.id;

    void (async () => {
      let runtime: RuntimeConfig;
      let properties: ServerProperties;
      try {
        [runtime, properties] = await Promise.all([
          commandApi.readRuntimeConfig(selected.id),
          commandApi.readServerProperties(selected.id),
        ]);
      } catch (failure) {
        // The forms keep this server's defaults; the banner says they are not its own values.
        if (stillSelected()) reportFailure(failure, "서버 설정 파일을 읽지 못했습니다.");
        return;
      }
      let status: AntiXrayStatus;
      try {
        status = await commandApi.readAntiXrayConfig(selected.id);
      } catch (failure) {
        status = fallbackAntiXrayStatus(
          selected,
          failureMessage(failure, "안티 엑스레이 설정을 읽지 못했습니다."),
        );
      }
      if (!stillSelected()) return;
      // The banner is left alone: choosing a server has cleared it already, and what it shows now is news that
      // came after, such as the removal that made this server the selected one.
      setState((current) =>
        current.serverId === selected.id ? loadedState(selected, runtime, properties, status) : current,
      );
    })();
    // Runs for each newly selected server only; a refreshed record of the same server keeps the edits.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [serverId]);

  const dirty = dirtyFlags(state);

  const edit = (change: (current: ConfigurationState) => Partial<ConfigurationState>) =>
    setState((current) => ({ ...current, ...change(current) }));

  /** Runs a command about the selected server; its outcome is dropped once another server is selected. */
  function forSelected(key: string, work: (id: string, isCurrent: () => boolean) => Promise<void>) {
    const id = state.serverId;
    if (id === "") return Promise.resolve();
    return busy.during(key, () => work(id, () => selectedId.current === id));
  }
  const updateFor = (id: string, change: Partial<ConfigurationState>) =>
    setState((current) => (current.serverId === id ? { ...current, ...change } : current));

  return {
    runtimeEdit: state.runtimeEdit,
    propertiesEdit: state.propertiesEdit,
    antiXrayStatus: state.antiXrayStatus,
    antiXrayEdit: state.antiXrayEdit,
    runtimeDirty: dirty.runtime,
    propertiesDirty: dirty.properties,
    antiXrayDirty: dirty.antiXray,
    dirty: dirty.any,

    setRuntimeField: (field, value) =>
      edit(({ runtimeEdit }) => ({ runtimeEdit: { ...runtimeEdit, [field]: value } })),
    setProperty: (key, value) =>
      edit(({ propertiesEdit }) => ({ propertiesEdit: { ...propertiesEdit, [key]: value } })),
    setPort: (text) => edit((current) => withPort(current, text)),
    setAntiXrayEdit: (antiXrayEdit) => edit(() => ({ antiXrayEdit })),

    saveRuntime: () =>
      forSelected("runtime", async (id, isCurrent) => {
        try {
          const saved = await commandApi.saveRuntimeConfig(id, state.runtimeEdit);
          if (!isCurrent()) return;
          setState((current) =>
            current.serverId === id ? { ...current, ...withSavedRuntime(current, saved) } : current,
          );
          setPageMessage(texts.runtimeSaved);
          await onServersChanged();
        } catch (failure) {
          if (isCurrent()) reportFailure(failure, "실행 설정 저장에 실패했습니다.");
        }
      }),

    saveProperties: () =>
      forSelected("properties", async (id, isCurrent) => {
        const sent = state.propertiesEdit;
        try {
          await commandApi.saveServerProperties(id, sent);
          if (!isCurrent()) return;
          setState((current) =>
            current.serverId === id ? { ...current, ...withSavedProperties(current, sent) } : current,
          );
          setPageMessage("server.properties를 저장했습니다. 실행 중인 서버는 재시작 후 반영됩니다.");
          await onServersChanged();
        } catch (failure) {
          if (isCurrent()) reportFailure(failure, "프로퍼티 저장에 실패했습니다.");
        }
      }),

    async rereadAntiXray() {
      if (dirty.antiXray && !askYesNo(REREAD_ANTI_XRAY_QUESTION)) return;
      await forSelected("anti-xray", async (id, isCurrent) => {
        try {
          const status = await commandApi.readAntiXrayConfig(id);
          if (!isCurrent()) return;
          updateFor(id, withAntiXrayStatus(status));
          setPageMessage("안티 엑스레이 설정 파일을 다시 읽었습니다.");
        } catch (failure) {
          if (isCurrent()) reportFailure(failure, "안티 엑스레이 설정을 읽지 못했습니다.");
        }
      });
    },

    saveAntiXray: () =>
      forSelected("anti-xray", async (id, isCurrent) => {
        try {
          const status = await commandApi.saveAntiXrayConfig(id, state.antiXrayEdit);
          if (!isCurrent()) return;
          updateFor(id, withAntiXrayStatus(status));
          setPageMessage(status.message || "안티 엑스레이 설정을 저장했습니다.");
        } catch (failure) {
          if (isCurrent()) reportFailure(failure, "안티 엑스레이 설정 저장에 실패했습니다.");
        }
      }),

    openAntiXrayFile() {
      const id = state.serverId;
      commandApi
        .openAntiXrayConfig(id)
        .catch((failure) => reportFailure(failure, "안티 엑스레이 설정 파일을 열지 못했습니다."));
    },

    discardEdits: () => edit(discarded),
  };
}
