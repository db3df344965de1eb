import type { ServerInstance } from "../../../api/records";
import { Panel } from "../../../components/Panel";
import { CommandForm } from "./CommandForm";
import { ConsoleOutput } from "./ConsoleOutput";
import { useConsoleLines } from "./useConsoleLines";

const REFRESH_AFTER_STOP_MS = 1500;

interface ConsolePanelProps {
  server: ServerInstance;
  onServersChanged: () => Promise<void>;
}

/** A server's live console and the field for typing into it. */
export function ConsolePanel({ server, onServersChanged }: ConsolePanelProps) {
  const running = server.status === "running";
  const { consoleLines, send } = useConsoleLines(server.id, running);

  async function sendCommand(command: string) {
    await send(command);
    // The list is the frame's, so this refresh is meant to outlive the tab.
    if (command.toLowerCase() === "stop") setTimeout(onServersChanged, REFRESH_AFTER_STOP_MS);
  }

  return (
    <Panel
      title="실시간 로그"
      description={running ? "서버 출력이 실시간으로 표시됩니다." : "서버를 시작하면 로그가 표시됩니다."}
    >
      <ConsoleOutput
        lines={consoleLines}
        emptyText={
          running ? "아직 수신된 로그가 없습니다." : "서버가 꺼져 있어 표시할 실시간 로그가 없습니다."
        }
      />
      <CommandForm disabled={!running} onSend={sendCommand} />
    </Panel>
  );
}
