import { Cpu } from "lucide-react";
import { useState } from "react";
import type { ServerInstance } from "../../api/records";
import { EmptyState } from "../../components/EmptyState";
import { Select } from "../../components/Field";
import { PageHeader } from "../../components/PageHeader";
import { Panel } from "../../components/Panel";
import { CoreActions } from "./CoreActions";
import { findCore } from "./coreCatalogue";
import { CoreSummary } from "./CoreSummary";
import { useCoreJobs } from "./useCoreJobs";

interface CoresPageProps {
  servers: ServerInstance[];
  onServersChanged: () => Promise<void>;
}

/** Downloads, checks, updates and rolls back the jar of one chosen server. */
export function CoresPage({ servers, onServersChanged }: CoresPageProps) {
  const [selectedId, setSelectedId] = useState(servers[0]?.id ?? "");
  const jobs = useCoreJobs(onServersChanged);
  const server = servers.find(({ id }) => id === selectedId) ?? servers[0];
  const core = server && findCore(server.core);

  return (
    <>
      <PageHeader
        title="코어 관리"
        description="server.jar, core.json, 자동 업데이트 확인을 서버별로 관리합니다."
      />
      <div className="grid gap-5 lg:grid-cols-[2fr_3fr]">
        <Panel title="대상 서버">
          <Select
            aria-label="대상 서버"
            value={server?.id ?? ""}
            onChange={(event) => setSelectedId(event.target.value)}
          >
            {servers.map(({ id, name }) => (
              <option key={id} value={id}>
                {name}
              </option>
            ))}
          </Select>
          {server && <CoreSummary server={server} />}
        </Panel>
        <Panel title="코어 작업" description="서버 실행 중에는 server.jar 교체를 막습니다.">
          {server && core ? (
            <CoreActions server={server} core={core} jobs={jobs} />
          ) : (
            <EmptyState icon={Cpu} title="관리할 서버가 없습니다." />
          )}
        </Panel>
      </div>
    </>
  );
}
