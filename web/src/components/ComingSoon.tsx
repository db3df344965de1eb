import { Hammer } from "lucide-react";
import { EmptyState } from "./EmptyState";
import { Panel } from "./Panel";

/** Takes the place of a page or a tab that this version does not have yet. */
export function ComingSoon({ description }: { description: string }) {
  return (
    <Panel>
      <EmptyState icon={Hammer} title="준비 중" description={description} />
    </Panel>
  );
}
