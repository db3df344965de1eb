import type { ReactNode } from "react";
import type { ServerInstance } from "../../../api/records";
import type { ServerOperations } from "../useServerOperations";
import { contentBlocks } from "./contentLayout";
import { ModBlock } from "./ModBlock";
import { PluginBlock } from "./PluginBlock";
import type { ServerContent } from "./useServerContent";

interface ContentTabProps {
  server: ServerInstance;
  content: ServerContent;
  busyKeys: readonly string[];
  operations: ServerOperations;
}

/** The plugin and mod jars of a server, in the blocks that its core can load. */
export function ContentTab({ server, content, busyKeys, operations }: ContentTabProps) {
  const blocks = contentBlocks(server.core);
  const running = server.status === "running";
  const shared = { content, running, busyKeys };
  const plugins = (
    <PluginBlock {...shared} onOpenFolder={() => void operations.openServerPath(server.id, "plugins")} />
  );
  const mods = (
    <ModBlock
      {...shared}
      coreId={server.core}
      onOpenFolder={() => void operations.openServerPath(server.id, "mods")}
    />
  );

  if (blocks.length === 2)
    return (
      <>
        <ContentSection title="플러그인">{plugins}</ContentSection>
        <ContentSection title="모드">{mods}</ContentSection>
      </>
    );
  if (blocks[0] === "plugins") return plugins;
  if (blocks[0] === "mods") return mods;
  return null;
}

function ContentSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="space-y-3">
      <h2 className="text-base font-semibold">{title}</h2>
      {children}
    </section>
  );
}
