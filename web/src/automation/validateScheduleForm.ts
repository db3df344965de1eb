import type { ScheduleForm } from "./scheduleForm";
import { fromLocalInputValue } from "./scheduleTime";

export type ScheduleFormErrors = Partial<Record<keyof ScheduleForm, string>>;

/** An empty text reads as 0. */
function isWholeNumberWithin(text: string, min: number, max: number): boolean {
  const value = Number(text);
  return Number.isInteger(value) && value >= min && value <= max;
}

function triggerErrors(form: ScheduleForm, now: Date): ScheduleFormErrors {
  const errors: ScheduleFormErrors = {};
  if (form.triggerKind === "after_minutes") {
    if (!isWholeNumberWithin(form.afterMinutes, 1, 10080)) {
      errors.afterMinutes = "1분부터 7일(10080분) 사이로 입력해 주세요.";
    }
  } else if (form.triggerKind === "at") {
    const at = fromLocalInputValue(form.at);
    if (at === null) errors.at = "올바른 날짜와 시각을 입력해 주세요.";
    else if (new Date(at) <= now) errors.at = "현재보다 뒤의 시각을 선택해 주세요.";
  } else if (!/^([01]\d|2[0-3]):[0-5]\d$/.test(form.time)) {
    errors.time = "시각을 00:00부터 23:59 사이로 입력해 주세요.";
  }
  if (form.triggerKind === "weekly" && form.weekdays.length === 0) {
    errors.weekdays = "반복할 요일을 하나 이상 선택해 주세요.";
  }
  return errors;
}

/** A message for each faulty field; an empty object when the form is valid. */
export function validateScheduleForm(form: ScheduleForm, now: Date): ScheduleFormErrors {
  const errors = triggerErrors(form, now);
  if (form.serverId === "") errors.serverId = "예약할 서버를 선택해 주세요.";
  if (form.announcementEnabled && form.announcementOffsetsSeconds.length === 0) {
    errors.announcementOffsetsSeconds = "공지 시점을 하나 이상 선택해 주세요.";
  }
  if (form.playerPolicy === "delay") {
    if (!isWholeNumberWithin(form.playerDelayMinutes, 1, 1440)) {
      errors.playerDelayMinutes = "연기 시간은 1분부터 1440분 사이로 입력해 주세요.";
    }
    if (!isWholeNumberWithin(form.maxPlayerDelays, 1, 20)) {
      errors.maxPlayerDelays = "최대 연기 횟수는 1회부터 20회 사이로 입력해 주세요.";
    }
  }
  if (!isWholeNumberWithin(form.missedRunGraceMinutes, 0, 1440)) {
    errors.missedRunGraceMinutes = "허용 시간은 0분부터 1440분 사이로 입력해 주세요.";
  }
  return errors;
}
