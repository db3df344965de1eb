import { useEffect, useState } from "react";
import { automationApi } from "../../automation/automationApi";
import type { ScheduleView } from "../../automation/records";
import { sortSchedules } from "../../automation/vocabulary";

export interface NextScheduleState {
  loading: boolean;
  /** Why the schedules could not be read. */
  error?: string;
  /** The active schedule that runs first. */
  schedule?: ScheduleView;
}

/** The next active schedule, read when the page is shown and again whenever `refreshToken` changes. */
export function useNextSchedule(refreshToken: number): NextScheduleState {
  const [state, setState] = useState<NextScheduleState>({ loading: true });

  useEffect(() => {
    let current = true;
    setState((previous) => ({ ...previous, loading: true }));
    automationApi
      .listSchedules({ enabled: true })
      .then((schedules) => {
        const schedule = sortSchedules(schedules).find(({ nextRunAt }) => nextRunAt);
        if (current) setState({ loading: false, schedule });
      })
      .catch((cause: unknown) => {
        const message =
          cause instanceof Error && cause.message ? cause.message : "예약 정보를 불러오지 못했습니다.";
        if (current) setState({ loading: false, error: message });
      });
    return () => {
      current = false;
    };
  }, [refreshToken]);

  return state;
}
