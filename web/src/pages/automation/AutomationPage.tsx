import type { ServerInstance } from "../../api/records";
import { ComingSoon } from "../../components/ComingSoon";
import { PageHeader } from "../../components/PageHeader";

interface AutomationPageProps {
  servers: ServerInstance[];
  /** The server that the page starts with. */
  initialServerId?: string;
  /** Changes whenever the scheduler has reported something. */
  refreshToken: number;
}

export function AutomationPage(_props: AutomationPageProps) {
  return (
    <>
      <PageHeader title="자동화" description="서버 시작, 종료, 재시작과 백업을 원하는 시각에 예약합니다." />
      <ComingSoon description="예약 기능은 다음 버전에서 제공됩니다." />
    </>
  );
}
