import { Coffee, ScanSearch } from "lucide-react";
import { useState } from "react";
import { commandApi } from "../../api/commandApi";
import type { JavaInstall } from "../../api/records";
import { BusyIcon } from "../../components/BusyIcon";
import { Button } from "../../components/Button";
import { EmptyState } from "../../components/EmptyState";
import { MessageBar, type TonedMessage } from "../../components/MessageBar";
import { PageHeader } from "../../components/PageHeader";
import { Panel } from "../../components/Panel";
import { failureMessage } from "../../lib/failureMessage";
import { useBusyKeys } from "../../lib/useBusyKeys";
import { JavaInstallRow } from "./JavaInstallRow";

/** Lists the Java runtimes of this computer when the user asks for them. */
export function JavaPage() {
  const [installs, setInstalls] = useState<JavaInstall[]>([]);
  const [message, setMessage] = useState<TonedMessage | null>(null);
  const busy = useBusyKeys("java");

  async function detect() {
    try {
      const found = await commandApi.detectJavaVersions();
      setInstalls(found);
      setMessage(
        found.length > 0
          ? { tone: "success", text: "설치된 Java를 감지했습니다." }
          : { tone: "warning", text: "감지된 Java가 없습니다." },
      );
    } catch (failure) {
      setMessage({ tone: "error", text: failureMessage(failure, "Java 감지 중 오류가 발생했습니다.") });
    }
  }

  return (
    <>
      <PageHeader
        title="Java 관리"
        description="설치된 Java 목록을 감지하고 Minecraft 버전에 맞는 권장 버전을 표시합니다."
        actions={
          <Button variant="primary" onClick={() => busy.during("detect", detect)}>
            <BusyIcon icon={ScanSearch} busy={busy.keys.length > 0} />
            Java 감지
          </Button>
        }
      />
      <Panel title="설치된 Java">
        <div className="space-y-4">
          {installs.length === 0 ? (
            <EmptyState icon={Coffee} title="Java 감지를 실행해 주세요." />
          ) : (
            <ul className="space-y-2">
              {installs.map((install) => (
                <JavaInstallRow key={install.path} install={install} />
              ))}
            </ul>
          )}
          {message && <MessageBar tone={message.tone}>{message.text}</MessageBar>}
        </div>
      </Panel>
    </>
  );
}
