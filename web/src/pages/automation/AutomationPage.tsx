import {
  AlarmClockOff,
  CalendarClock,
  CircleCheck,
  CircleX,
  History,
  ListChecks,
  Pause,
  Pencil,
  Play,
  Plus,
  RefreshCw,
  Trash2,
  Zap,
} from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { ServerInstance } from "../../api/records";
import { automationApi } from "../../automation/automationApi";
import type { ScheduleConflict, ScheduleHistoryItem, ScheduleView } from "../../automation/records";
import {
  defaultScheduleForm,
  type ScheduleForm,
  scheduleFormFrom,
  toScheduleRequest,
} from "../../automation/scheduleForm";
import { formatScheduleTime, formatTimeUntil } from "../../automation/scheduleTime";
import { type ScheduleFormErrors, validateScheduleForm } from "../../automation/validateScheduleForm";
import { actionLabels, describeTrigger, runStatusLabels } from "../../automation/vocabulary";
import { Badge } from "../../components/Badge";
import { BusyIcon } from "../../components/BusyIcon";
import { Button } from "../../components/Button";
import { EmptyState } from "../../components/EmptyState";
import { Field, Select } from "../../components/Field";
import { MessageBar } from "../../components/MessageBar";
import { PageHeader } from "../../components/PageHeader";
import { Panel } from "../../components/Panel";
import { failureMessage } from "../../lib/failureMessage";
import { useSystemTexts } from "../../lib/systemTexts";
import { askYesNo } from "../../shell/dialogs";
import { SummaryCard } from "../dashboard/SummaryCard";
import {
  ALL,
  type AutomationFilters,
  automationView,
  canRunAgain,
  isScheduleBusy,
  runStatusTone,
  scheduleServerLabel,
} from "./automationView";
import { ScheduleEditor } from "./ScheduleEditor";

export type AutomationClient = Pick<
  typeof automationApi,
  | "listSchedules"
  | "listScheduleHistory"
  | "checkScheduleConflicts"
  | "createSchedule"
  | "updateSchedule"
  | "setScheduleEnabled"
  | "runScheduleNow"
  | "deleteSchedule"
>;

export interface Clock {
  now: () => Date;
}

const systemClock: Clock = { now: () => new Date() };
const CLOCK_INTERVAL_MS = 30_000;
const HISTORY_LIMIT = 500;

interface AutomationPageProps {
  servers: ServerInstance[];
  /** The server that the page starts with. */
  initialServerId?: string;
  /** Changes whenever the scheduler has reported something. */
  refreshToken?: number;
  api?: AutomationClient;
  clock?: Clock;
}

interface EditorState {
  open: boolean;
  editing: ScheduleView | null;
  values: ScheduleForm;
  errors: ScheduleFormErrors;
  conflicts: ScheduleConflict[];
}

export function AutomationPage({
  servers,
  initialServerId,
  refreshToken = 0,
  api = automationApi,
  clock = systemClock,
}: AutomationPageProps) {
  const [schedules, setSchedules] = useState<ScheduleView[]>([]);
  const [history, setHistory] = useState<ScheduleHistoryItem[]>([]);
  const [filters, setFilters] = useState<AutomationFilters>({
    serverFilter: initialServerId ?? ALL,
    actionFilter: ALL,
    historySchedule: ALL,
  });
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [now, setNow] = useState(() => clock.now());
  const { keptRunningNote } = useSystemTexts();
  const [editor, setEditor] = useState<EditorState>(() => ({
    open: false,
    editing: null,
    values: defaultScheduleForm("", clock.now()),
    errors: {},
    conflicts: [],
  }));
  // The set is read and changed at once, so that a second click before the next rendering is refused.
  const busyRef = useRef(new Set<string>());
  const [busyKeys, setBusyKeys] = useState<readonly string[]>([]);
  const latestLoad = useRef(0);
  const historyRef = useRef<HTMLElement>(null);

  const loadAutomation = useCallback(async () => {
    const request = ++latestLoad.current;
    setLoading(true);
    setError(null);
    try {
      const [listed, runs] = await Promise.all([
        api.listSchedules({}),
        api.listScheduleHistory({ limit: HISTORY_LIMIT }),
      ]);
      if (request !== latestLoad.current) return;
      setSchedules(listed);
      setHistory(runs);
    } catch (failure) {
      if (request === latestLoad.current)
        setError(failureMessage(failure, "자동화 정보를 불러오지 못했습니다."));
    } finally {
      if (request === latestLoad.current) setLoading(false);
    }
  }, [api]);

  useEffect(() => {
    void loadAutomation();
  }, [loadAutomation, refreshToken]);

  useEffect(() => {
    setNow(clock.now());
    const timer = setInterval(() => setNow(clock.now()), CLOCK_INTERVAL_MS);
    return () => clearInterval(timer);
  }, [clock]);

  async function runGuarded(key: string, label: string, work: () => Promise<void>) {
    if (busyRef.current.has(key)) return;
    busyRef.current.add(key);
    setBusyKeys([...busyRef.current]);
    setError(null);
    try {
      await work();
    } catch (failure) {
      setError(failureMessage(failure, `${label}에 실패했습니다.`));
    } finally {
      busyRef.current.delete(key);
      setBusyKeys([...busyRef.current]);
    }
  }

  const view = useMemo(() => automationView(schedules, history, filters), [schedules, history, filters]);
  const { summary } = view;
  const serverLabel = (record: { serverId: string; serverName?: string | null }) =>
    scheduleServerLabel(record, servers);
  const saving = busyKeys.includes("save");

  function openNew() {
    if (servers.length === 0) {
      setError("예약할 서버가 없습니다. 먼저 서버를 만들어 주세요.");
      return;
    }
    const serverId = filters.serverFilter !== ALL ? filters.serverFilter : servers[0]!.id;
    setEditor({
      open: true,
      editing: null,
      values: defaultScheduleForm(serverId, clock.now()),
      errors: {},
      conflicts: [],
    });
  }

  function openEdit(schedule: ScheduleView) {
    setEditor({
      open: true,
      editing: schedule,
      values: scheduleFormFrom(schedule, clock.now()),
      errors: {},
      conflicts: [],
    });
  }

  function closeEditor() {
    if (busyRef.current.has("save")) return;
    setEditor((current) => ({ ...current, open: false, conflicts: [] }));
  }

  async function saveSchedule(confirmed: boolean) {
    const { editing, values } = editor;
    const errors = validateScheduleForm(values, clock.now());
    if (Object.keys(errors).length > 0) {
      setEditor((current) => ({ ...current, errors }));
      return;
    }
    const request = toScheduleRequest(values);
    await runGuarded("save", editing ? "예약 수정" : "예약 만들기", async () => {
      if (!confirmed) {
        const conflicts = await api.checkScheduleConflicts(request, editing?.id);
        if (conflicts.length > 0) {
          setEditor((current) => ({ ...current, conflicts }));
          return;
        }
      }
      if (editing) await api.updateSchedule(editing.id, request);
      else await api.createSchedule(request);
      setEditor((current) => ({ ...current, open: false, conflicts: [] }));
      setNotice(editing ? "예약을 수정했습니다." : "새 예약을 만들었습니다.");
      void loadAutomation();
    });
  }

  function confirmConflicts() {
    if (askYesNo("표시된 충돌 가능성을 확인했습니까? 그래도 예약을 저장할까요?")) void saveSchedule(true);
  }

  function toggleEnabled(schedule: ScheduleView) {
    const enabling = !schedule.enabled;
    void runGuarded(`enabled:${schedule.id}`, enabling ? "예약 활성화" : "예약 일시 정지", async () => {
      await api.setScheduleEnabled(schedule.id, enabling);
      setNotice(enabling ? "예약을 다시 활성화했습니다." : "예약을 일시 정지했습니다.");
      void loadAutomation();
    });
  }

  function runNow(
    record: { serverId: string; serverName?: string | null; action: ScheduleView["action"] },
    id: string,
  ) {
    if (!askYesNo(`'${serverLabel(record)}' 서버의 '${actionLabels[record.action]}' 작업을 지금 실행할까요?`))
      return;
    void runGuarded(`run:${id}`, "예약 즉시 실행", async () => {
      await api.runScheduleNow(id);
      setNotice("즉시 실행을 요청했습니다. 실행 기록에서 결과를 확인할 수 있습니다.");
      void loadAutomation();
    });
  }

  function remove(schedule: ScheduleView) {
    const question = `'${serverLabel(schedule)}' 서버의 '${actionLabels[schedule.action]}' 예약을 삭제할까요?\n삭제한 예약은 되돌릴 수 없습니다.`;
    if (!askYesNo(question)) return;
    void runGuarded(`delete:${schedule.id}`, "예약 삭제", async () => {
      await api.deleteSchedule(schedule.id);
      setNotice("예약을 삭제했습니다.");
      setFilters((current) =>
        current.historySchedule === schedule.id ? { ...current, historySchedule: ALL } : current,
      );
      void loadAutomation();
    });
  }

  function showHistory(schedule: ScheduleView) {
    setFilters((current) => ({ ...current, historySchedule: schedule.id }));
    requestAnimationFrame(() => historyRef.current?.scrollIntoView({ behavior: "smooth" }));
  }

  const createButton = (
    <Button variant="primary" disabled={servers.length === 0} onClick={openNew}>
      <Plus />
      예약 만들기
    </Button>
  );

  return (
    <>
      <PageHeader
        title="자동화"
        description="서버 시작, 종료, 재시작, 백업을 예약하고 실행 결과를 한곳에서 확인합니다."
        actions={createButton}
      />

      <div className="grid gap-4 sm:grid-cols-2 xl:grid-cols-5">
        <SummaryCard
          icon={CalendarClock}
          label="다음 실행"
          detail={
            summary.next
              ? `${serverLabel(summary.next)} · ${actionLabels[summary.next.action]}`
              : "활성화된 다음 예약이 없습니다."
          }
        >
          {summary.next ? formatTimeUntil(summary.next.nextRunAt, now) : "없음"}
        </SummaryCard>
        <SummaryCard icon={ListChecks} label="활성 예약" detail="현재 실행을 기다리는 예약">
          {summary.active}개
        </SummaryCard>
        <SummaryCard icon={CircleCheck} label="완료" detail="선택한 조건의 성공 기록">
          {summary.completed}건
        </SummaryCard>
        <SummaryCard icon={CircleX} label="실패" detail="원인을 확인하고 다시 실행 가능">
          {summary.failed}건
        </SummaryCard>
        <SummaryCard icon={AlarmClockOff} label="놓침" detail="절전·종료 중 실행하지 못한 기록">
          {summary.missed}건
        </SummaryCard>
      </div>

      <MessageBar tone="info">
        Emberkeep가 실행 중일 때 예약이 동작합니다. 컴퓨터가 꺼져 있거나 절전 상태면 실행되지 않을 수 있으며,
        반복 예약을 몰아서 실행하지 않습니다.
        {summary.active > 0 && ` ${keptRunningNote}`}
      </MessageBar>

      {error ? (
        <MessageBar
          tone="error"
          actions={
            <Button disabled={loading} onClick={() => void loadAutomation()}>
              <RefreshCw className={loading ? "animate-spin" : ""} />
              다시 시도
            </Button>
          }
        >
          {error}
        </MessageBar>
      ) : (
        notice && <MessageBar tone="success">{notice}</MessageBar>
      )}

      <Panel
        title="예약 목록"
        description="서버와 작업 종류로 필요한 예약만 찾을 수 있습니다."
        actions={
          <>
            <Field label="서버 필터">
              <Select
                value={filters.serverFilter}
                onChange={(event) =>
                  setFilters((current) => ({ ...current, serverFilter: event.target.value }))
                }
              >
                <option value={ALL}>모든 서버</option>
                {servers.map((server) => (
                  <option key={server.id} value={server.id}>
                    {server.name}
                  </option>
                ))}
              </Select>
            </Field>
            <Field label="작업 필터">
              <Select
                value={filters.actionFilter}
                onChange={(event) =>
                  setFilters((current) => ({
                    ...current,
                    actionFilter: event.target.value as AutomationFilters["actionFilter"],
                  }))
                }
              >
                <option value={ALL}>모든 작업</option>
                {Object.entries(actionLabels).map(([action, label]) => (
                  <option key={action} value={action}>
                    {label}
                  </option>
                ))}
              </Select>
            </Field>
          </>
        }
      >
        {loading && schedules.length === 0 ? (
          <p className="py-6 text-center text-sm text-text-muted">예약 정보를 불러오는 중입니다.</p>
        ) : view.shownSchedules.length === 0 ? (
          !loading && (
            <EmptyState
              icon={CalendarClock}
              title="표시할 예약이 없습니다."
              description="필터를 바꾸거나 새 예약을 만들어 주세요."
              action={servers.length > 0 ? createButton : undefined}
            />
          )
        ) : (
          <ul className="space-y-3">
            {view.shownSchedules.map((schedule) => {
              const busy = isScheduleBusy(busyKeys, schedule.id);
              return (
                <li
                  key={schedule.id}
                  aria-label={`${serverLabel(schedule)} ${actionLabels[schedule.action]}`}
                  className="surface-inset rounded-lg p-4"
                >
                  <div className="flex flex-wrap items-center gap-2">
                    <span className="font-semibold">{serverLabel(schedule)}</span>
                    <Badge tone="blue">{actionLabels[schedule.action]}</Badge>
                    {schedule.enabled ? <Badge tone="green">활성</Badge> : <Badge>일시 정지</Badge>}
                  </div>
                  <dl className="mt-3 grid gap-3 text-sm sm:grid-cols-4">
                    <div>
                      <dt className="text-text-muted">다음 실행</dt>
                      <dd>{formatScheduleTime(schedule.nextRunAt)}</dd>
                    </div>
                    <div>
                      <dt className="text-text-muted">남은 시간</dt>
                      <dd>{schedule.enabled ? formatTimeUntil(schedule.nextRunAt, now) : "일시 정지됨"}</dd>
                    </div>
                    <div>
                      <dt className="text-text-muted">반복 규칙</dt>
                      <dd>{describeTrigger(schedule.trigger)}</dd>
                    </div>
                    <div>
                      <dt className="text-text-muted">마지막 결과</dt>
                      <dd>
                        {schedule.lastResult ? (
                          <Badge tone={runStatusTone(schedule.lastResult.status)}>
                            {runStatusLabels[schedule.lastResult.status] ?? schedule.lastResult.status}
                          </Badge>
                        ) : (
                          "실행 기록 없음"
                        )}
                      </dd>
                    </div>
                  </dl>
                  {schedule.lastError && (
                    <p className="mt-2 text-sm text-red-300">최근 오류: {schedule.lastError}</p>
                  )}
                  {schedule.delayCount > 0 && (
                    <p className="mt-2 text-sm text-amber-200">
                      플레이어 접속으로 {schedule.delayCount}회 연기됨
                    </p>
                  )}
                  <div className="mt-3 flex flex-wrap gap-2">
                    <Button title="예약 수정" disabled={busy} onClick={() => openEdit(schedule)}>
                      <Pencil />
                      <span className="sr-only">수정</span>
                    </Button>
                    <Button disabled={busy} onClick={() => toggleEnabled(schedule)}>
                      <BusyIcon
                        icon={schedule.enabled ? Pause : Play}
                        busy={busyKeys.includes(`enabled:${schedule.id}`)}
                      />
                      {schedule.enabled ? "일시 정지" : "재활성"}
                    </Button>
                    <Button disabled={busy} onClick={() => runNow(schedule, schedule.id)}>
                      <BusyIcon icon={Zap} busy={busyKeys.includes(`run:${schedule.id}`)} />
                      즉시 실행
                    </Button>
                    <Button disabled={busy} onClick={() => showHistory(schedule)}>
                      <History />
                      기록
                    </Button>
                    <Button
                      variant="danger"
                      title="예약 삭제"
                      disabled={busy}
                      onClick={() => remove(schedule)}
                    >
                      <BusyIcon icon={Trash2} busy={busyKeys.includes(`delete:${schedule.id}`)} />
                      <span className="sr-only">삭제</span>
                    </Button>
                  </div>
                </li>
              );
            })}
          </ul>
        )}
      </Panel>

      <section ref={historyRef} id="automation-history">
        <Panel
          title="실행 기록"
          description="완료, 실패, 놓침과 연기 결과를 확인합니다."
          actions={
            <Field label="예약별 보기">
              <Select
                value={filters.historySchedule}
                onChange={(event) =>
                  setFilters((current) => ({ ...current, historySchedule: event.target.value }))
                }
              >
                <option value={ALL}>현재 필터의 모든 기록</option>
                {view.shownSchedules.map((schedule) => (
                  <option key={schedule.id} value={schedule.id}>
                    {serverLabel(schedule)} · {actionLabels[schedule.action]}
                  </option>
                ))}
              </Select>
            </Field>
          }
        >
          {view.shownHistory.length === 0 ? (
            !loading && (
              <EmptyState
                icon={History}
                title="아직 실행 기록이 없습니다."
                description="예약이 실행되면 결과와 오류가 이곳에 표시됩니다."
              />
            )
          ) : (
            <ul className="space-y-2">
              {view.shownHistory.map((item) => (
                <li
                  key={item.id}
                  aria-label={`${serverLabel(item)} ${actionLabels[item.action]} 기록`}
                  className="surface-inset flex flex-wrap items-center gap-3 rounded-lg px-4 py-3"
                >
                  <Badge tone={runStatusTone(item.status)}>
                    {runStatusLabels[item.status] ?? item.status}
                  </Badge>
                  <div className="min-w-0 flex-1">
                    <p className="font-medium">
                      {serverLabel(item)} {actionLabels[item.action]}
                    </p>
                    <p className="text-xs text-text-muted">
                      예정 {formatScheduleTime(item.scheduledAt)}
                      {item.finishedAt && ` · 완료 ${formatScheduleTime(item.finishedAt)}`}
                    </p>
                    {item.error ? (
                      <p className="text-sm text-red-300">{item.error}</p>
                    ) : (
                      item.message && <p className="text-sm text-text-muted">{item.message}</p>
                    )}
                  </div>
                  {canRunAgain(item, schedules) && (
                    <Button
                      disabled={busyKeys.includes(`run:${item.scheduleId}`)}
                      onClick={() => runNow(item, item.scheduleId)}
                    >
                      <Zap />
                      지금 다시 실행
                    </Button>
                  )}
                </li>
              ))}
            </ul>
          )}
        </Panel>
      </section>

      <ScheduleEditor
        open={editor.open}
        editing={editor.editing}
        servers={servers}
        values={editor.values}
        errors={editor.errors}
        conflicts={editor.conflicts}
        busy={saving}
        onChange={(changes) =>
          setEditor((current) => ({
            ...current,
            values: { ...current.values, ...changes },
            errors: {},
            conflicts: [],
          }))
        }
        onClose={closeEditor}
        onSubmit={() => void saveSchedule(false)}
        onConfirmConflicts={confirmConflicts}
      />
    </>
  );
}
