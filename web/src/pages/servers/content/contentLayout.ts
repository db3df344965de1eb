import { findCore } from "../../cores/coreCatalogue";

/** Which blocks the content tab shows, in order: what the server's core can load. */
export type ContentBlock = "plugins" | "mods";

/** Plugins before mods; nothing for a core that the catalogue does not know. */
export function contentBlocks(coreId: string): ContentBlock[] {
  const core = findCore(coreId);
  if (!core) return [];
  return [
    ...(core.supportsPlugins ? ["plugins" as const] : []),
    ...(core.supportsMods ? ["mods" as const] : []),
  ];
}
