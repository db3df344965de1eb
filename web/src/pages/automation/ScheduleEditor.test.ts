import { createElement } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import { expect, test } from "vitest";
import type { ScheduleConflict, ScheduleView } from "../../automation/records";
import { defaultScheduleForm, type ScheduleForm } from "../../automation/scheduleForm";
import type { ScheduleFormErrors } from "../../automation/validateScheduleForm";
import { ScheduleEditor } from "./ScheduleEditor";

const conflict: ScheduleConflict = {
  type: "overlapping_schedule",
  title: "가까운 예약",
  message: "5분 안에 다른 예약이 있습니다.",
  severity: "warning",
  scheduleId: "other",
  serverId: "wild",
};

function render(
  changes: Partial<ScheduleForm>,
  extra: {
    errors?: ScheduleFormErrors;
    conflicts?: ScheduleConflict[];
    editing?: boolean;
    busy?: boolean;
  } = {},
): string {
  return renderToStaticMarkup(
    createElement(ScheduleEditor, {
      open: true,
      editing: extra.editing ? ({ id: "s1" } as ScheduleView) : null,
      servers: [],
      values: { ...defaultScheduleForm("wild", new Date("2026-05-01T00:00:00Z")), ...changes },
      errors: extra.errors ?? {},
      conflicts: extra.conflicts ?? [],
      busy: extra.busy ?? false,
      onChange: () => {},
      onClose: () => {},
      onSubmit: () => {},
      onConfirmConflicts: () => {},
    }),
  );
}

test.each([
  {
    name: "a start",
    changes: { action: "start" as const },
    shown: [],
    hidden: ["안전 종료 설정", "종료 후 백업"],
  },
  { name: "a backup", changes: { action: "backup" as const }, shown: [], hidden: ["안전 종료 설정"] },
  {
    name: "a stop without announcements",
    changes: { action: "stop" as const },
    shown: ["안전 종료 설정", "종료 후 백업", "예정대로"],
    hidden: ["공지 문구", "최대 연기 횟수"],
  },
  {
    name: "a restart announced and delayed",
    changes: { action: "restart" as const, announcementEnabled: true, playerPolicy: "delay" as const },
    shown: [
      "공지 문구",
      "10초 전",
      "{time}, {action}, {server} 사용 가능",
      "한 번 연기할 시간",
      "무한 연기 방지",
    ],
    hidden: [],
  },
  {
    name: "after minutes",
    changes: {},
    shown: ["몇 분 뒤 실행", "최대 7일"],
    hidden: ["반복 요일", "날짜와 시각"],
  },
  {
    name: "at a time",
    changes: { triggerKind: "at" as const },
    shown: ["날짜와 시각"],
    hidden: ["몇 분 뒤 실행"],
  },
  { name: "daily", changes: { triggerKind: "daily" as const }, shown: ["반복 시각"], hidden: ["반복 요일"] },
  {
    name: "weekly",
    changes: { triggerKind: "weekly" as const },
    shown: ["반복 시각", "반복 요일"],
    hidden: [],
  },
])("$name shows its own sections only", ({ changes, shown, hidden }) => {
  const markup = render(changes);
  for (const text of shown) expect(markup).toContain(text);
  for (const text of hidden) expect(markup).not.toContain(text);
});

function submitButton(markup: string): string {
  return markup.match(/<button type="submit"[^>]*>/)![0];
}

test.each([
  { name: "new", extra: {}, title: "새 예약 만들기", submit: "예약 만들기", disabled: false },
  { name: "editing", extra: { editing: true }, title: "예약 수정", submit: "변경사항 저장", disabled: false },
  {
    name: "with conflicts",
    extra: { conflicts: [conflict] },
    title: "새 예약 만들기",
    submit: "예약 만들기",
    disabled: true,
  },
  {
    name: "while saving",
    extra: { busy: true },
    title: "새 예약 만들기",
    submit: "예약 만들기",
    disabled: true,
  },
])("the dialog $name", ({ extra, title, submit, disabled }) => {
  const markup = render({}, extra);
  expect(markup).toContain(`>${title}</h2>`);
  expect(markup).toMatch(new RegExp(`<button type="submit"[^>]*>.*${submit}</button>`));
  expect(submitButton(markup).includes("disabled")).toBe(disabled);
  expect(markup.includes("충돌을 확인하고 저장")).toBe(!!extra.conflicts);
});

test("a field's error stands under it and marks it invalid", () => {
  const markup = render(
    { serverId: "" },
    { errors: { serverId: "예약할 서버를 선택해 주세요.", afterMinutes: "범위 밖" } },
  );
  expect(markup).toMatch(/<select[^>]*aria-invalid="true"/);
  expect(markup).toContain("예약할 서버를 선택해 주세요.");
  expect(markup).toMatch(
    /<input[^>]*type="number"[^>]*aria-invalid="true"|<input[^>]*aria-invalid="true"[^>]*type="number"/,
  );
});
