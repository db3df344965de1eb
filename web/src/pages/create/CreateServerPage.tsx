import { PageHeader } from "../../components/PageHeader";
import { Panel } from "../../components/Panel";
import { CorePicker } from "./CorePicker";
import { CreateServerForm } from "./CreateServerForm";
import { useCreateServer } from "./useCreateServer";

/** Collects what a new server needs and creates it. */
export function CreateServerPage({ onCreated }: { onCreated: () => Promise<void> }) {
  const creation = useCreateServer(onCreated);

  return (
    <>
      <PageHeader
        title="새 서버 만들기"
        description="서버 이름, 코어, RAM, 포트, EULA를 지정하면 Emberkeep가 서버 폴더와 실행 파일을 준비합니다."
      />
      <div className="grid gap-5 lg:grid-cols-[4fr_3fr]">
        <Panel
          title="기본 설정"
          description="Linux에서 바로 실행할 수 있는 서버 폴더와 실행 파일을 만듭니다."
        >
          <CreateServerForm creation={creation} />
        </Panel>
        <CorePicker selected={creation.form.core} onSelect={(core) => creation.change({ core })} />
      </div>
    </>
  );
}
