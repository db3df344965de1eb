import { renderToStaticMarkup } from "react-dom/server";
import { createElement } from "react";
import { describe, expect, test } from "vitest";
import {
  AUTO_CHECK_INTERVAL,
  classifyRelease,
  compareStableVersions,
  describeUpdateError,
  formatUpdateSize,
  formatUpdateTime,
  parseStableVersion,
  progressOf,
  readPreferences,
  releaseSizeFrom,
  shouldCheckForUpdate,
} from "./appUpdateModel";
import { ReleaseNotes } from "./ReleaseNotes";

const NOW = new Date("2026-12-29T12:00:00Z");
const hoursAgo = (hours: number) => new Date(NOW.getTime() - hours * 3_600_000).toISOString();

describe("shouldCheckForUpdate", () => {
  test.for<[string, boolean, boolean, string | null, boolean]>([
    ["manual, automatic off", true, false, hoursAgo(1), true],
    ["automatic off", false, false, null, false],
    ["never checked", false, true, null, true],
    ["unreadable time", false, true, "gestern", true],
    ["23 hours ago", false, true, hoursAgo(23), false],
    ["exactly a day ago", false, true, new Date(NOW.getTime() - AUTO_CHECK_INTERVAL).toISOString(), true],
    ["two days ago", false, true, hoursAgo(48), true],
  ])("%s", ([, manual, enabled, last, expected]) => {
    expect(shouldCheckForUpdate(manual, enabled, last, NOW)).toBe(expected);
  });
});

describe("stable versions", () => {
  test.for<[string, [number, number, number] | null]>([
    ["2.1.6", [2, 1, 6]],
    [" 10.0.12 ", [10, 0, 12]],
    ["2.2.0-beta.1", null],
    ["v2.2.0", null],
    ["2.2", null],
    ["2.2.0.1", null],
    ["2..0", null],
    ["", null],
  ])("parseStableVersion(%j)", ([text, expected]) => {
    expect(parseStableVersion(text)).toEqual(expected);
  });

  test.for<[string, string, -1 | 0 | 1 | null]>([
    ["2.1.6", "2.1.6", 0],
    ["2.1.10", "2.1.9", 1],
    ["2.10.0", "2.9.99", 1],
    ["1.99.99", "2.0.0", -1],
    ["2.2.0-beta.1", "2.1.6", null],
    ["2.1.6", "nightly", null],
  ])("compareStableVersions(%s, %s)", ([a, b, expected]) => {
    expect(compareStableVersions(a, b)).toBe(expected);
  });

  test.for<[string, string | null, string]>([
    ["2.2.0", null, "available"],
    ["2.2.0", "2.2.0", "skipped"],
    ["2.3.0", "2.2.0", "available"],
    ["2.1.6", null, "current"],
    ["2.0.0", "2.0.0", "current"],
    ["2.2.0-beta.1", null, "invalid"],
  ])("classifyRelease(2.1.6, %s, skipped %s) is %s", ([candidate, skipped, expected]) => {
    expect(classifyRelease("2.1.6", candidate, skipped)).toBe(expected);
  });
});

describe("releaseSizeFrom", () => {
  test.for<[string, unknown, number | undefined]>([
    ["top-level size", { size: 1234, platforms: { "linux-x86_64": { size: 99 } } }, 1234],
    ["this platform's entry", { platforms: { "linux-x86_64": { size: 99 } } }, 99],
    ["another platform's entry only", { platforms: { "windows-x86_64": { size: 99 } } }, undefined],
    ["top-level zero falls back to the entry", { size: 0, platforms: { "linux-x86_64": { size: 5 } } }, 5],
    ["a size in text", { size: "1234" }, undefined],
    ["an infinite size", { size: Infinity }, undefined],
    ["no manifest", null, undefined],
    ["platforms not an object", { platforms: [{ size: 3 }] }, undefined],
  ])("%s", ([, manifest, expected]) => {
    expect(releaseSizeFrom(manifest)).toBe(expected);
  });
});

describe("describeUpdateError", () => {
  const SIGNATURE =
    "업데이트 서명이 올바르지 않아 설치를 중단했습니다. 기존 앱과 서버 파일은 변경되지 않았습니다.";
  const FORMAT = "업데이트 서버의 응답 형식이 올바르지 않습니다. 잠시 후 다시 확인해 주세요.";
  const CONNECTION =
    "인터넷 또는 업데이트 서버에 연결하지 못했습니다. 앱과 서버는 계속 정상적으로 사용할 수 있습니다.";
  const MANIFEST = "https://emberkeep.example/updates/stable/latest.json";
  test.for<[string, unknown, string]>([
    ["the updater's signature failure", new Error("update signature check failed: bad key"), SIGNATURE],
    ["an unreadable key", new Error("the updater Public Key cannot be read"), SIGNATURE],
    ["signature before network", "network fetch of signature failed", SIGNATURE],
    ["a manifest that is not JSON", new Error("the release manifest is not valid json: x"), FORMAT],
    ["an unparsable version", "cannot parse the release version", FORMAT],
    [
      "no entry for this platform",
      "the release has no update for the target linux-x86_64",
      "현재 Windows 아키텍처를 지원하는 업데이트 파일을 찾지 못했습니다.",
    ],
    ["a time-out", new Error("request failed: operation Timed Out"), CONNECTION],
    ...(
      [
        ["an unknown host", "Could not resolve host: updates.json-mirror.example"],
        [
          "a refused connection",
          "Failed to connect to parse.example port 443 after 0 ms: Couldn't connect to server",
        ],
        ["a time-out", "operation timed out"],
        ["HTTP 404", "HTTP status 404"],
        ["HTTP 500", "HTTP status 500"],
      ] as const
    ).map(([name, reason]): [string, unknown, string] => [
      `the updater's check: ${name}`,
      new Error(`update network request failed: request to ${MANIFEST} failed: ${reason}`),
      CONNECTION,
    ]),
    [
      "the updater's check: a manifest that is no JSON",
      "the release manifest is not valid json: it is not an object",
      FORMAT,
    ],
    [
      "the updater's download: a bad signature",
      new Error("update signature check failed: the file does not match its signature"),
      SIGNATURE,
    ],
    ["a refused connection", { message: "Couldn't connect to server" }, CONNECTION],
    ["cancelled", "the update download was cancelled", "사용자가 Emberkeep 앱 업데이트를 취소했습니다."],
    ["portable", new Error("portable"), "포터블판에서는 앱 안에서 업데이트를 설치할 수 없습니다."],
    [
      "a Korean native text",
      new Error("실행 중인 서버가 있어 업데이트 설치를 시작할 수 없습니다."),
      "실행 중인 서버가 있어 업데이트 설치를 시작할 수 없습니다.",
    ],
    ["an empty failure", new Error(""), "Emberkeep 앱 업데이트 중 알 수 없는 오류가 발생했습니다."],
    ["nothing", undefined, "Emberkeep 앱 업데이트 중 알 수 없는 오류가 발생했습니다."],
  ])("%s", ([, failure, expected]) => {
    expect(describeUpdateError(failure)).toBe(expected);
  });
});

describe("formatting", () => {
  // Node's own ICU data may lack the Korean day periods.
  test.for<[string | null, RegExp]>([
    [null, /^아직 확인하지 않음$/],
    ["", /^아직 확인하지 않음$/],
    ["not a date", /^알 수 없음$/],
    ["2026-12-01T00:30:00Z", /^2026\. 12\. 1\. (오전|AM) 9:30$/],
  ])("formatUpdateTime(%j)", ([text, expected]) => {
    expect(formatUpdateTime(text)).toMatch(expected);
  });

  test.for<[number | undefined, string | undefined]>([
    [undefined, undefined],
    [0, undefined],
    [-5, undefined],
    [NaN, undefined],
    [Infinity, undefined],
    [1, "1 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [5 * 1024 * 1024, "5.0 MB"],
    [3 * 1024 ** 3, "3.0 GB"],
    [2048 * 1024 ** 3, "2048.0 GB"],
  ])("formatUpdateSize(%s) is %s", ([bytes, expected]) => {
    expect(formatUpdateSize(bytes)).toBe(expected);
  });

  test.for<[number, number | undefined, number | undefined]>([
    [0, undefined, undefined],
    [50, 0, undefined],
    [1, 3, 33],
    [2, 3, 67],
    [500, 100, 100],
  ])("progress of %s of %s is %s", ([received, total, expected]) => {
    expect(progressOf(received, total)).toBe(expected);
  });
});

describe("readPreferences", () => {
  test.for<[string, string | null, object]>([
    ["nothing stored", null, { autoCheckEnabled: true, lastCheckedAt: null, skippedVersion: null }],
    ["not JSON", "{oops", { autoCheckEnabled: true, lastCheckedAt: null, skippedVersion: null }],
    ["an array", "[1]", { autoCheckEnabled: true, lastCheckedAt: null, skippedVersion: null }],
    [
      "a non-boolean switch keeps the rest",
      '{"autoCheckEnabled":"no","lastCheckedAt":"2026-12-01T00:00:00Z","skippedVersion":"2.2.0"}',
      { autoCheckEnabled: true, lastCheckedAt: "2026-12-01T00:00:00Z", skippedVersion: "2.2.0" },
    ],
    [
      "switched off",
      '{"autoCheckEnabled":false,"skippedVersion":7}',
      { autoCheckEnabled: false, lastCheckedAt: null, skippedVersion: null },
    ],
  ])("%s", ([, text, expected]) => {
    expect(readPreferences(text)).toEqual(expected);
  });
});

describe("ReleaseNotes", () => {
  const render = (notes: string) => renderToStaticMarkup(createElement(ReleaseNotes, { notes }));

  test.for<[string, string, string[]]>([
    ["no notes", "  \n ", ["변경사항이 제공되지 않았습니다."]],
    ["only tags", "<br><hr/>", ["변경사항이 제공되지 않았습니다."]],
    [
      "heading, bullets, paragraph",
      "## 새 기능\n- 빠른 시작\n* 작은 창\n그 밖의 수정",
      ["<h4", ">새 기능<", "<li", "빠른 시작", "작은 창", "<p", "그 밖의 수정"],
    ],
    ["four marks are no heading", "#### 넷", ["<p", "#### 넷"]],
    ["a mark without a blank stays", "-없음", ["<p", "-없음"]],
  ])("%s", ([, notes, fragments]) => {
    const markup = render(notes);
    for (const fragment of fragments) expect(markup).toContain(fragment);
  });

  test("notes from the network never become markup", () => {
    const markup = render('<img src=x onerror="alert(1)">안녕 <b>굵게</b>\n- a < b & "c"');
    expect(markup).not.toMatch(/<img|<b>|onerror/);
    expect(markup).toContain("안녕 굵게");
    expect(markup).toContain("a &lt; b &amp; &quot;c&quot;");
  });
});
