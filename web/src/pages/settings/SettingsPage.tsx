import { Badge } from "../../components/Badge";
import { ComingSoon } from "../../components/ComingSoon";
import { PageHeader } from "../../components/PageHeader";

export function SettingsPage({ appVersion }: { appVersion: string }) {
  return (
    <>
      <PageHeader
        title="설정"
        description="Emberkeep 화면과 기본 동작을 내 환경에 맞게 조정합니다."
        actions={<Badge>현재 버전 {appVersion}</Badge>}
      />
      <ComingSoon description="앱 업데이트와 화면 배경 설정은 다음 버전에서 제공됩니다." />
    </>
  );
}
