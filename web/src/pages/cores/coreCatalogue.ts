export type CoreCategory = "recommended" | "advanced" | "modded" | "hybrid" | "proxy";

export type CoreInstallMode = "auto_download" | "installer" | "external_jar" | "custom_jar";

/** A kind of server software the user can choose. */
export interface CoreEntry {
  id: string;
  displayName: string;
  category: CoreCategory;
  description: string;
  installMode: CoreInstallMode;
  supportsAutoUpdate: boolean;
  supportsMods: boolean;
  supportsPlugins: boolean;
  isMainstream: boolean;
}

/** The titles of the core groups, in the order the groups are shown. */
export const coreCategoryLabels: Record<CoreCategory, string> = {
  recommended: "추천 코어",
  advanced: "고급 코어",
  modded: "모드 서버",
  hybrid: "비주류 / 하이브리드",
  proxy: "프록시",
};

/** Every selectable core, in the order of the cards within their group. The first is the default. */
export const coreCatalogue: readonly [CoreEntry, ...CoreEntry[]] = [
  {
    id: "paper",
    displayName: "Paper",
    category: "recommended",
    description: "플러그인 서버에 가장 무난한 추천 코어입니다.",
    installMode: "auto_download",
    supportsAutoUpdate: true,
    supportsMods: false,
    supportsPlugins: true,
    isMainstream: true,
  },
  {
    id: "purpur",
    displayName: "Purpur",
    category: "recommended",
    description: "Paper 기반에 더 많은 설정을 제공하는 코어입니다.",
    installMode: "auto_download",
    supportsAutoUpdate: true,
    supportsMods: false,
    supportsPlugins: true,
    isMainstream: true,
  },
  {
    id: "folia",
    displayName: "Folia",
    category: "advanced",
    description: "지역 단위 병렬 처리 구조를 쓰는 고급 코어입니다.",
    installMode: "auto_download",
    supportsAutoUpdate: true,
    supportsMods: false,
    supportsPlugins: true,
    isMainstream: true,
  },
  {
    id: "fabric",
    displayName: "Fabric",
    category: "modded",
    description: "가볍고 빠른 모드 서버용 로더입니다.",
    installMode: "auto_download",
    supportsAutoUpdate: true,
    supportsMods: true,
    supportsPlugins: false,
    isMainstream: true,
  },
  {
    id: "forge",
    displayName: "Forge",
    category: "modded",
    description: "대형 모드팩에서 자주 쓰는 설치형 로더입니다.",
    installMode: "installer",
    supportsAutoUpdate: false,
    supportsMods: true,
    supportsPlugins: false,
    isMainstream: true,
  },
  {
    id: "neoforge",
    displayName: "NeoForge",
    category: "modded",
    description: "최신 Forge 계열 모드 서버용 설치형 로더입니다.",
    installMode: "installer",
    supportsAutoUpdate: false,
    supportsMods: true,
    supportsPlugins: false,
    isMainstream: true,
  },
  {
    id: "arclight",
    displayName: "Arclight",
    category: "hybrid",
    description: "모드와 플러그인을 함께 쓰는 하이브리드 코어입니다.",
    installMode: "external_jar",
    supportsAutoUpdate: false,
    supportsMods: true,
    supportsPlugins: true,
    isMainstream: false,
  },
  {
    id: "mohist",
    displayName: "Mohist",
    category: "hybrid",
    description: "Forge와 Bukkit 계열 플러그인을 함께 쓰는 코어입니다.",
    installMode: "external_jar",
    supportsAutoUpdate: false,
    supportsMods: true,
    supportsPlugins: true,
    isMainstream: false,
  },
  {
    id: "youer",
    displayName: "Youer",
    category: "hybrid",
    description: "하이브리드 서버를 위한 외부 JAR 등록형 코어입니다.",
    installMode: "external_jar",
    supportsAutoUpdate: false,
    supportsMods: true,
    supportsPlugins: true,
    isMainstream: false,
  },
  {
    id: "spongevanilla",
    displayName: "SpongeVanilla",
    category: "hybrid",
    description: "Sponge 플러그인 생태계용 외부 JAR 등록형 코어입니다.",
    installMode: "external_jar",
    supportsAutoUpdate: false,
    supportsMods: false,
    supportsPlugins: true,
    isMainstream: false,
  },
  {
    id: "custom",
    displayName: "Custom Jar",
    category: "hybrid",
    description: "사용자가 직접 받은 server.jar를 등록합니다.",
    installMode: "custom_jar",
    supportsAutoUpdate: false,
    supportsMods: true,
    supportsPlugins: true,
    isMainstream: false,
  },
  {
    id: "velocity",
    displayName: "Velocity",
    category: "proxy",
    description: "여러 서버를 연결하는 최신 프록시 코어입니다.",
    installMode: "auto_download",
    supportsAutoUpdate: true,
    supportsMods: false,
    supportsPlugins: true,
    isMainstream: true,
  },
  {
    id: "waterfall",
    displayName: "Waterfall",
    category: "proxy",
    description: "BungeeCord 계열 프록시 서버입니다.",
    installMode: "auto_download",
    supportsAutoUpdate: false,
    supportsMods: false,
    supportsPlugins: true,
    isMainstream: true,
  },
];

/** The catalogue entry of a core id; undefined for an id the catalogue does not have. */
export function findCore(id: string): CoreEntry | undefined {
  return coreCatalogue.find((core) => core.id === id);
}

/** True for the cores that are not downloaded, so that the user has to supply the jar. */
export function coreNeedsJar(core: CoreEntry): boolean {
  return core.installMode === "external_jar" || core.installMode === "custom_jar";
}
