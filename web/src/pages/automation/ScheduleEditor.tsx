import { Save, TriangleAlert, X } from "lucide-react";
import { type ReactNode, useId } from "react";
import type { ServerInstance } from "../../api/records";
import type { ScheduleConflict, ScheduleView } from "../../automation/records";
import type { ScheduleForm } from "../../automation/scheduleForm";
import type { ScheduleFormErrors } from "../../automation/validateScheduleForm";
import { actionLabels, actionStopsServer, weekdayLetters } from "../../automation/vocabulary";
import { BusyIcon } from "../../components/BusyIcon";
import { Button } from "../../components/Button";
import { Field, Select, TextInput } from "../../components/Field";
import { Switch } from "../../components/Switch";
import { TextArea } from "../../components/TextArea";
import { useSystemTexts } from "../../lib/systemTexts";
import {
  announcementOffsetOptions,
  playerPolicyOptions,
  toggled,
  triggerKindOptions,
} from "./automationView";

export interface ScheduleEditorProps {
  open: boolean;
  editing: ScheduleView | null;
  servers: readonly ServerInstance[];
  values: ScheduleForm;
  errors: ScheduleFormErrors;
  conflicts: readonly ScheduleConflict[];
  busy: boolean;
  onChange: (changes: Partial<ScheduleForm>) => void;
  onClose: () => void;
  onSubmit: () => void;
  onConfirmConflicts: () => void;
}

function FieldError({ text }: { text?: string }) {
  return text ? <p className="mt-1 text-xs text-red-300">{text}</p> : null;
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <fieldset className="surface-inset space-y-4 rounded-lg p-4">
      <legend className="px-1 text-sm font-semibold">{title}</legend>
      {children}
    </fieldset>
  );
}

/** A number box followed by its unit. */
function NumberBox({
  value,
  min,
  max,
  unit,
  invalid,
  onChange,
}: {
  value: string;
  min: number;
  max: number;
  unit: string;
  invalid?: boolean;
  onChange: (value: string) => void;
}) {
  return (
    <span className="flex items-center gap-2">
      <TextInput
        type="number"
        min={min}
        max={max}
        value={value}
        aria-invalid={invalid || undefined}
        onChange={(event) => onChange(event.target.value)}
      />
      <span className="shrink-0 text-sm text-text-muted">{unit}</span>
    </span>
  );
}

function ChoiceButton({
  pressed,
  onClick,
  children,
}: {
  pressed: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <Button variant={pressed ? "primary" : "secondary"} aria-pressed={pressed} onClick={onClick}>
      {children}
    </Button>
  );
}

/** The dialog in which a schedule is made or changed. */
export function ScheduleEditor(props: ScheduleEditorProps) {
  const { open, editing, servers, values, errors, conflicts, busy, onChange } = props;
  const titleId = useId();
  const { schedulerNote } = useSystemTexts();
  if (!open) return null;

  const stops = actionStopsServer(values.action);
  const title = editing ? "예약 수정" : "새 예약 만들기";
  return (
    <div className="fixed inset-0 z-50 grid place-items-center bg-black/70 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        className="dialog-surface flex max-h-[94vh] w-full max-w-2xl flex-col rounded-lg shadow-2xl"
      >
        <header className="flex items-start justify-between gap-3 border-b border-white/10 px-5 py-4">
          <div>
            <h2 id={titleId} className="text-lg font-semibold">
              {title}
            </h2>
            <p className="mt-0.5 text-sm text-text-muted">
              예약 실행은 Emberkeep 앱의 네이티브 예약 엔진이 처리합니다.
            </p>
          </div>
          <Button variant="ghost" title="닫기" aria-label="닫기" disabled={busy} onClick={props.onClose}>
            <X />
          </Button>
        </header>

        <form
          className="flex min-h-0 flex-1 flex-col"
          onSubmit={(event) => {
            event.preventDefault();
            props.onSubmit();
          }}
        >
          <div className="min-h-0 flex-1 space-y-5 overflow-y-auto px-5 py-4">
            <div className="grid gap-4 sm:grid-cols-2">
              <Field label="서버">
                <Select
                  value={values.serverId}
                  aria-invalid={errors.serverId ? true : undefined}
                  onChange={(event) => onChange({ serverId: event.target.value })}
                >
                  <option value="">서버 선택</option>
                  {servers.map((server) => (
                    <option key={server.id} value={server.id}>
                      {server.name}
                    </option>
                  ))}
                </Select>
                <FieldError text={errors.serverId} />
              </Field>
              <Field label="작업">
                <Select
                  value={values.action}
                  onChange={(event) => onChange({ action: event.target.value as ScheduleForm["action"] })}
                >
                  {Object.entries(actionLabels).map(([action, label]) => (
                    <option key={action} value={action}>
                      {label}
                    </option>
                  ))}
                </Select>
              </Field>
            </div>

            <Section title="실행 시각">
              <div className="flex flex-wrap gap-2">
                {triggerKindOptions.map((option) => (
                  <ChoiceButton
                    key={option.value}
                    pressed={values.triggerKind === option.value}
                    onClick={() => onChange({ triggerKind: option.value })}
                  >
                    {option.label}
                  </ChoiceButton>
                ))}
              </div>
              {values.triggerKind === "after_minutes" && (
                <Field label="몇 분 뒤 실행" hint="최대 7일">
                  <NumberBox
                    value={values.afterMinutes}
                    min={1}
                    max={10080}
                    unit="분 뒤"
                    invalid={!!errors.afterMinutes}
                    onChange={(afterMinutes) => onChange({ afterMinutes })}
                  />
                  <FieldError text={errors.afterMinutes} />
                </Field>
              )}
              {values.triggerKind === "at" && (
                <Field label="날짜와 시각" hint="내 PC의 현지 시간">
                  <TextInput
                    type="datetime-local"
                    value={values.at}
                    aria-invalid={errors.at ? true : undefined}
                    onChange={(event) => onChange({ at: event.target.value })}
                  />
                  <FieldError text={errors.at} />
                </Field>
              )}
              {(values.triggerKind === "daily" || values.triggerKind === "weekly") && (
                <Field label="반복 시각" hint="내 PC의 현지 시간">
                  <TextInput
                    type="time"
                    value={values.time}
                    aria-invalid={errors.time ? true : undefined}
                    onChange={(event) => onChange({ time: event.target.value })}
                  />
                  <FieldError text={errors.time} />
                </Field>
              )}
              {values.triggerKind === "weekly" && (
                <div role="group" aria-label="반복 요일">
                  <p className="mb-1.5 text-sm font-medium">반복 요일</p>
                  <div className="flex flex-wrap gap-2">
                    {weekdayLetters.map((letter, day) => (
                      <ChoiceButton
                        key={letter}
                        pressed={values.weekdays.includes(day)}
                        onClick={() => onChange({ weekdays: toggled(values.weekdays, day) })}
                      >
                        {letter}
                      </ChoiceButton>
                    ))}
                  </div>
                  <FieldError text={errors.weekdays} />
                </div>
              )}
            </Section>

            {stops && (
              <Section title="안전 종료 설정">
                <Switch
                  label="종료 전 공지"
                  description="이미 지난 공지 시점은 자동으로 건너뜁니다."
                  checked={values.announcementEnabled}
                  onChange={(announcementEnabled) => onChange({ announcementEnabled })}
                />
                {values.announcementEnabled && (
                  <>
                    <div role="group" aria-label="공지 시점">
                      <p className="mb-1.5 text-sm font-medium">공지 시점</p>
                      <div className="flex flex-wrap gap-3">
                        {announcementOffsetOptions.map((option) => (
                          <label key={option.seconds} className="flex items-center gap-1.5 text-sm">
                            <input
                              type="checkbox"
                              checked={values.announcementOffsetsSeconds.includes(option.seconds)}
                              onChange={() =>
                                onChange({
                                  announcementOffsetsSeconds: toggled(
                                    values.announcementOffsetsSeconds,
                                    option.seconds,
                                  ),
                                })
                              }
                            />
                            {option.label}
                          </label>
                        ))}
                      </div>
                      <FieldError text={errors.announcementOffsetsSeconds} />
                    </div>
                    <Field label="공지 문구" hint="{time}, {action}, {server} 사용 가능">
                      <TextArea
                        rows={3}
                        value={values.announcementMessage}
                        onChange={(event) => onChange({ announcementMessage: event.target.value })}
                      />
                    </Field>
                  </>
                )}
                <Switch
                  label="종료 후 백업"
                  description="서버가 완전히 종료된 것을 확인한 다음 백업합니다."
                  checked={values.backupAfterStop}
                  onChange={(backupAfterStop) => onChange({ backupAfterStop })}
                />
                <div role="group" aria-label="플레이어 접속 중 처리">
                  <p className="mb-1.5 text-sm font-medium">플레이어 접속 중 처리</p>
                  <div className="grid gap-2 sm:grid-cols-3">
                    {playerPolicyOptions.map((option) => (
                      <ChoiceButton
                        key={option.value}
                        pressed={values.playerPolicy === option.value}
                        onClick={() => onChange({ playerPolicy: option.value })}
                      >
                        <span className="flex flex-col items-start text-left">
                          <span>{option.label}</span>
                          <span className="text-xs font-normal opacity-80">{option.description}</span>
                        </span>
                      </ChoiceButton>
                    ))}
                  </div>
                </div>
                {values.playerPolicy === "delay" && (
                  <div className="grid gap-4 sm:grid-cols-2">
                    <Field label="한 번 연기할 시간">
                      <NumberBox
                        value={values.playerDelayMinutes}
                        min={1}
                        max={1440}
                        unit="분"
                        invalid={!!errors.playerDelayMinutes}
                        onChange={(playerDelayMinutes) => onChange({ playerDelayMinutes })}
                      />
                      <FieldError text={errors.playerDelayMinutes} />
                    </Field>
                    <Field label="최대 연기 횟수" hint="무한 연기 방지">
                      <NumberBox
                        value={values.maxPlayerDelays}
                        min={1}
                        max={20}
                        unit="회"
                        invalid={!!errors.maxPlayerDelays}
                        onChange={(maxPlayerDelays) => onChange({ maxPlayerDelays })}
                      />
                      <FieldError text={errors.maxPlayerDelays} />
                    </Field>
                  </div>
                )}
              </Section>
            )}

            <Section title="놓친 예약 처리">
              <Field label="늦은 실행 허용 시간" hint="기본 15분">
                <NumberBox
                  value={values.missedRunGraceMinutes}
                  min={0}
                  max={1440}
                  unit="분"
                  invalid={!!errors.missedRunGraceMinutes}
                  onChange={(missedRunGraceMinutes) => onChange({ missedRunGraceMinutes })}
                />
                <FieldError text={errors.missedRunGraceMinutes} />
              </Field>
              <Switch
                label="저장 후 바로 활성화"
                description="끄면 예약은 저장되지만 실행되지 않습니다."
                checked={values.enabled}
                onChange={(enabled) => onChange({ enabled })}
              />
            </Section>

            <p className="rounded-md border border-amber-500/30 bg-amber-500/10 px-3 py-2 text-xs text-amber-100">
              {schedulerNote}
            </p>

            {conflicts.length > 0 && (
              <div
                role="alert"
                className="rounded-lg border border-amber-500/30 bg-amber-500/10 px-4 py-3 text-sm"
              >
                <p className="mb-2 flex items-center gap-2 font-semibold text-amber-100">
                  <TriangleAlert size={16} />
                  충돌 가능성이 있습니다
                </p>
                <ul className="space-y-1.5">
                  {conflicts.map((conflict, index) => (
                    <li key={index}>
                      <p className="font-medium">{conflict.title}</p>
                      <p className="text-text-muted">{conflict.message}</p>
                    </li>
                  ))}
                </ul>
                <Button variant="primary" className="mt-3" disabled={busy} onClick={props.onConfirmConflicts}>
                  충돌을 확인하고 저장
                </Button>
              </div>
            )}
          </div>

          <footer className="flex justify-end gap-2 border-t border-white/10 px-5 py-4">
            <Button disabled={busy} onClick={props.onClose}>
              취소
            </Button>
            <Button type="submit" variant="primary" disabled={busy || conflicts.length > 0}>
              <BusyIcon icon={Save} busy={busy} />
              {editing ? "변경사항 저장" : "예약 만들기"}
            </Button>
          </footer>
        </form>
      </div>
    </div>
  );
}
