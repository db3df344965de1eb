const INVALID_TIME = "시각 확인 필요";

function isValid(date: Date): boolean {
  return !Number.isNaN(date.getTime());
}

/** An ISO time as a Korean local date and 24-hour time. */
export function formatScheduleTime(value?: string | null): string {
  if (!value) return "예정 없음";
  const date = new Date(value);
  if (!isValid(date)) return INVALID_TIME;
  return date.toLocaleString("ko-KR", {
    year: "numeric",
    month: "2-digit",
    day: "2-digit",
    hour: "2-digit",
    minute: "2-digit",
    hourCycle: "h23",
  });
}

/** The time left until a run, rounded up to minutes and shown in its two largest units. */
export function formatTimeUntil(value: string | null | undefined, now: Date): string {
  if (!value) return "다음 실행 없음";
  const date = new Date(value);
  if (!isValid(date)) return INVALID_TIME;

  const minutes = Math.ceil((date.getTime() - now.getTime()) / 60_000);
  if (minutes <= 0) return "실행 시각 지남";
  if (minutes < 60) return `${minutes}분 뒤`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return minutes % 60 === 0 ? `${hours}시간 뒤` : `${hours}시간 ${minutes % 60}분 뒤`;
  const days = Math.floor(hours / 24);
  return hours % 24 === 0 ? `${days}일 뒤` : `${days}일 ${hours % 24}시간 뒤`;
}

/** A time as the local YYYY-MM-DDTHH:MM text of a date-time input; "" for an invalid time. */
export function toLocalInputValue(time: Date | string): string {
  const date = new Date(time);
  if (!isValid(date)) return "";
  return new Date(date.getTime() - date.getTimezoneOffset() * 60_000).toISOString().slice(0, 16);
}

/** The text of a date-time input as an ISO time in UTC; null when it is no valid time. */
export function fromLocalInputValue(text: string): string | null {
  const date = new Date(text);
  return isValid(date) ? date.toISOString() : null;
}

/** The IANA name of the user's time zone. */
export function browserTimeZone(): string {
  return Intl.DateTimeFormat().resolvedOptions().timeZone || "Asia/Seoul";
}
