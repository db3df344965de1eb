import type { ServerInstance } from "../../api/records";
import { PageHeader } from "../../components/PageHeader";

export function CoresPage(_props: { servers: ServerInstance[]; onServersChanged: () => Promise<void> }) {
  return <PageHeader title="코어 관리" />;
}
