import { invoke } from "../shell/bridge";
import { AutomationApiError, describeAutomationError } from "./errors";
import type {
  ScheduleConflict,
  ScheduleFilter,
  ScheduleHistoryFilter,
  ScheduleHistoryItem,
  ScheduleRequest,
  ScheduleView,
} from "./records";

export type CommandCaller = (command: string, args: object) => Promise<unknown>;

/** The result when it is a list, or the list that it holds under `key`; fails for any other shape. */
export function expectList<T>(result: unknown, key: string, name: string): T[] {
  const list = Array.isArray(result) ? result : (result as Record<string, unknown> | null)?.[key];
  if (!Array.isArray(list)) throw new AutomationApiError(`${name} 응답 형식이 올바르지 않습니다.`);
  return list;
}

/** A client of the scheduler's commands. Every operation fails with an `AutomationApiError` and nothing else. */
export function createAutomationApi(caller: CommandCaller = invoke) {
  async function call<T = unknown>(label: string, command: string, args: object): Promise<T> {
    try {
      return (await caller(command, args)) as T;
    } catch (cause) {
      if (cause instanceof AutomationApiError) throw cause;
      throw new AutomationApiError(describeAutomationError(cause, label), { cause });
    }
  }

  return {
    async listSchedules(filter: ScheduleFilter = {}) {
      const result = await call("예약 목록 불러오기", "list_schedules", { filter });
      return expectList<ScheduleView>(result, "schedules", "예약 목록");
    },
    createSchedule(request: ScheduleRequest) {
      return call<ScheduleView>("예약 만들기", "create_schedule", { request });
    },
    updateSchedule(scheduleId: string, request: ScheduleRequest) {
      return call<ScheduleView>("예약 수정", "update_schedule", { scheduleId, request });
    },
    async deleteSchedule(scheduleId: string) {
      await call("예약 삭제", "delete_schedule", { scheduleId });
    },
    async setScheduleEnabled(scheduleId: string, enabled: boolean) {
      await call(enabled ? "예약 활성화" : "예약 일시 정지", "set_schedule_enabled", { scheduleId, enabled });
    },
    async runScheduleNow(scheduleId: string) {
      await call("예약 즉시 실행", "run_schedule_now", { scheduleId });
    },
    async listScheduleHistory(filter: ScheduleHistoryFilter = {}) {
      const result = await call("실행 기록 불러오기", "list_schedule_history", { filter });
      return expectList<ScheduleHistoryItem>(result, "history", "실행 기록");
    },
    async checkScheduleConflicts(request: ScheduleRequest, excludeScheduleId?: string) {
      const args = excludeScheduleId === undefined ? { request } : { request, excludeScheduleId };
      const result = await call("예약 충돌 확인", "check_schedule_conflicts", args);
      return expectList<ScheduleConflict>(result, "conflicts", "예약 충돌");
    },
  };
}

export const automationApi = createAutomationApi();
