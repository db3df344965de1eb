import { useCallback, useState } from "react";
import { commandApi } from "../../../api/commandApi";
import type { DiagnosticIssue, ServerLogFile } from "../../../api/records";
import type { PageActivity } from "../usePageActivity";

const BUSY_KEY = "logs";

/** A server's saved logs and their diagnosis, which the console and the overview tab share. */
export interface ServerLogs {
  logFiles: readonly ServerLogFile[];
  latestLogText: string;
  diagnosticIssues: readonly DiagnosticIssue[];
  diagnosing: boolean;
  /** Reloads the file list and the end of latest.log. When either cannot be read, both stay as they are. */
  loadLogs: () => Promise<void>;
  /** Analyses latest.log and reports the outcome in the page's banner. */
  runDiagnosis: () => Promise<void>;
}

export function useServerLogs(
  serverId: string,
  { busy, setPageMessage, reportFailure }: PageActivity,
): ServerLogs {
  const [saved, setSaved] = useState({ logFiles: [] as ServerLogFile[], latestLogText: "" });
  const [diagnosticIssues, setDiagnosticIssues] = useState<DiagnosticIssue[]>([]);

  const loadLogs = useCallback(async () => {
    try {
      const [logFiles, latestLogText] = await Promise.all([
        commandApi.listServerLogs(serverId),
        commandApi.readLatestLogText(serverId),
      ]);
      setSaved({ logFiles, latestLogText });
    } catch {
      // This runs unasked with every refresh of the server list, so it leaves the banner alone.
    }
  }, [serverId]);

  async function diagnose() {
    try {
      const issues = await commandApi.analyzeLatestLog(serverId);
      setDiagnosticIssues(issues);
      setPageMessage(issues.length > 0 ? "로그 분석이 끝났습니다." : "감지된 오류가 없습니다.", "success");
    } catch (failure) {
      reportFailure(failure, "로그 분석에 실패했습니다.");
    }
  }

  return {
    ...saved,
    diagnosticIssues,
    diagnosing: busy.keys.includes(BUSY_KEY),
    loadLogs,
    runDiagnosis: () => busy.during(BUSY_KEY, diagnose),
  };
}
