import { useEffect, useState } from "react";
import { commandApi } from "../../api/commandApi";
import { fallbackCoreVersions } from "../../api/fallbackCoreVersions";
import type { CoreVersionList } from "../../api/records";
import { failureMessage } from "../../lib/failureMessage";

interface VersionChoice {
  versions: readonly string[];
  version: string;
  /** Where the list came from, or why it is the built-in one. */
  note: string;
}

export interface CoreVersions extends VersionChoice {
  selectVersion: (version: string) => void;
}

function builtInChoice(coreId: string, note: string): VersionChoice {
  const versions = fallbackCoreVersions(coreId);
  return { versions, version: versions[0], note };
}

/** The choice after the catalogue has answered. An empty answer leaves the version as it was. */
export function choiceFromCatalogue(list: CoreVersionList, currentVersion: string): VersionChoice {
  const { versions, latest, source, message } = list;
  const [newest] = versions;
  return newest === undefined
    ? { versions, version: currentVersion, note: `${source}: 지원 버전을 찾지 못했습니다.` }
    : { versions, version: latest ?? newest, note: `${source}: ${message}` };
}

/** The versions on offer for a core, loaded anew whenever the core changes. */
export function useCoreVersions(coreId: string): CoreVersions {
  const [choice, setChoice] = useState(() =>
    builtInChoice(coreId, "코어 선택 후 공식 API에서 지원 버전을 불러옵니다."),
  );

  useEffect(() => {
    let selected = true;
    commandApi.listCoreVersions(coreId).then(
      (list) => {
        if (selected) setChoice(({ version }) => choiceFromCatalogue(list, version));
      },
      (failure) => {
        const note = failureMessage(failure, "버전 목록을 불러오지 못해 기본 목록을 표시합니다.");
        if (selected) setChoice(builtInChoice(coreId, note));
      },
    );
    return () => {
      selected = false;
    };
  }, [coreId]);

  return { ...choice, selectVersion: (version) => setChoice((current) => ({ ...current, version })) };
}
