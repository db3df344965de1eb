import { useCallback, useEffect, useRef, useState } from "react";
import { commandApi } from "../../api/commandApi";
import type { BackupInfo, ServerInstance, StorageStatus } from "../../api/records";
import { automationApi } from "../../automation/automationApi";
import type { ScheduleView } from "../../automation/records";
import { failureMessage } from "../../lib/failureMessage";
import {
  backupErrorText,
  newestBackupsFirst,
  nextActiveSchedule,
  STORAGE_UNKNOWN,
  storageOutcome,
} from "./dashboardState";

/** The backups of every server, reloaded whenever the list of servers changes. */
export function useDashboardBackups(servers: readonly ServerInstance[]) {
  const [backups, setBackups] = useState<BackupInfo[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const load = useCallback(async () => {
    if (servers.length === 0) {
      setBackups([]);
      setError(null);
      return;
    }
    setLoading(true);
    const answers = await Promise.allSettled(servers.map(({ id }) => commandApi.listBackups(id)));
    const listed = answers.flatMap((answer) => (answer.status === "fulfilled" ? answer.value : []));
    setBackups(newestBackupsFirst(listed));
    setError(backupErrorText(answers.filter(({ status }) => status === "rejected").length));
    setLoading(false);
  }, [servers]);

  useEffect(() => {
    void load();
  }, [load]);

  return { backups, latest: backups[0] ?? null, loading, error, reload: load };
}

/** The state of the data drive, read when the page is shown and on request. */
export function useStorageStatus() {
  const [status, setStatus] = useState<StorageStatus | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);

  const load = useCallback(async () => {
    setLoading(true);
    setError(null);
    try {
      const outcome = storageOutcome(await commandApi.getStorageStatus());
      setStatus(outcome.status);
      setError(outcome.error);
    } catch (failure) {
      setStatus(null);
      setError(failureMessage(failure, STORAGE_UNKNOWN));
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  return { status, loading, error, retry: load };
}

/** The active schedule that runs next, read again on every scheduler event. */
export function useNextSchedule(refreshToken: number) {
  const [schedule, setSchedule] = useState<ScheduleView | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  // An answer after the page was left, or after a newer load started, is dropped.
  const latestLoad = useRef(0);

  useEffect(() => {
    const load = ++latestLoad.current;
    setLoading(true);
    automationApi
      .listSchedules({ enabled: true })
      .then((schedules) => {
        if (load !== latestLoad.current) return;
        setSchedule(nextActiveSchedule(schedules));
        setError(null);
      })
      .catch((failure: unknown) => {
        if (load !== latestLoad.current) return;
        setSchedule(null);
        setError(failureMessage(failure, "예약 정보를 불러오지 못했습니다."));
      })
      .finally(() => {
        if (load === latestLoad.current) setLoading(false);
      });
    return () => {
      latestLoad.current++;
    };
  }, [refreshToken]);

  return { schedule, loading, error };
}
