import { CircleCheck, Copy, Radar, TriangleAlert } from "lucide-react";
import { commandApi } from "../../../api/commandApi";
import type { PortCheck } from "../../../api/records";
import { BusyIcon } from "../../../components/BusyIcon";
import { Button } from "../../../components/Button";
import { Panel } from "../../../components/Panel";
import { useSystemTexts } from "../../../lib/systemTexts";
import type { PageActivity } from "../usePageActivity";
import type { ServerConfiguration } from "../config/useServerConfiguration";
import { copyText } from "./copyText";
import { parsePortText, PORT_RANGE_MESSAGE, serverPortText } from "./launchSettings";

export interface NetworkState {
  lanAddress: string;
  setLanAddress: (address: string) => void;
  portCheckResult: PortCheck | null;
  setPortCheckResult: (result: PortCheck) => void;
}

/** The address that players on the same network type, and a check that the port is free. */
export function NetworkSettings({
  configuration,
  activity,
  network,
}: {
  configuration: ServerConfiguration;
  activity: PageActivity;
  network: NetworkState;
}) {
  const portText = serverPortText(configuration.propertiesEdit, configuration.runtimeEdit);
  const address = `${network.lanAddress}:${portText}`;
  const checking = activity.busy.keys.includes("network");
  const result = network.portCheckResult;
  const { firewallHint } = useSystemTexts();

  async function checkPort() {
    // The command's own refusal of a bad number would read in English; this one is the user's language.
    const port = parsePortText(portText);
    if (port === null) return activity.setPageMessage(PORT_RANGE_MESSAGE, "warning");
    await activity.busy.during("network", async () => {
      try {
        const checked = await commandApi.checkPort(port);
        network.setPortCheckResult(checked);
        network.setLanAddress(checked.lanIp);
      } catch (failure) {
        activity.reportFailure(failure, "포트 검사에 실패했습니다.");
      }
    });
  }

  return (
    <div className="grid gap-5 lg:grid-cols-2">
      <Panel title="서버 주소">
        <p
          aria-label="서버 주소 값"
          className="surface-inset rounded-lg px-4 py-3 font-mono text-sm break-all"
        >
          {address}
        </p>
        <div className="mt-4 flex flex-wrap gap-2">
          <Button variant="primary" disabled={checking} onClick={checkPort}>
            <BusyIcon icon={Radar} busy={checking} />
            포트 검사
          </Button>
          <Button onClick={() => copyText(address)}>
            <Copy />
            주소 복사
          </Button>
        </div>
      </Panel>
      <Panel title="검사 결과">
        {result ? (
          <div className="flex gap-3">
            {result.available ? (
              <CircleCheck aria-label="사용 가능" className="size-5 shrink-0 text-emerald-300" />
            ) : (
              <TriangleAlert aria-label="사용 중" className="size-5 shrink-0 text-amber-300" />
            )}
            <div className="min-w-0 space-y-1 text-sm">
              <p className="font-semibold">{result.message}</p>
              {result.suggestedPort != null && <p>추천 포트: {result.suggestedPort}</p>}
              <p className="font-mono text-xs break-all text-text-muted">{result.address}</p>
            </div>
          </div>
        ) : (
          <p className="text-sm text-text-muted">
            기본 포트는 25565입니다. 충돌이 있으면 다른 포트를 추천합니다.
          </p>
        )}
        <p className="mt-4 text-xs text-text-muted">{firewallHint}</p>
      </Panel>
    </div>
  );
}
