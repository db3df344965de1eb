import { expect, test } from "vitest";
import { optionsWithCurrent } from "../../../lib/selectOptions";
import { PROPERTY_CATALOGUE, PROPERTY_GROUPS } from "./propertyCatalogue";
import {
  checkCustomPropertyKey,
  extraEntries,
  fileEntries,
  filterPropertyFields,
  isSecretPropertyKey,
} from "./propertyFields";

const countBy = (key: "category" | "kind") =>
  Object.fromEntries(
    [...new Set(PROPERTY_CATALOGUE.map((field) => field[key]))].map((value) => [
      value,
      PROPERTY_CATALOGUE.filter((field) => field[key] === value).length,
    ]),
  );

test("the catalogue holds 77 distinct keys in the groups and kinds the editor shows", () => {
  expect(new Set(PROPERTY_CATALOGUE.map(({ key }) => key)).size).toBe(77);
  expect(countBy("category")).toEqual({
    basic: 7,
    gameplay: 10,
    world: 11,
    performance: 11,
    access: 7,
    remote: 15,
    resourcePack: 7,
    advanced: 9,
  });
  expect(countBy("kind")).toEqual({ text: 15, number: 20, toggle: 31, select: 6, password: 3, textarea: 2 });
  // Groups follow one another, in the order of the group tabs.
  const order = PROPERTY_GROUPS.map(({ id }) => id);
  const categories = PROPERTY_CATALOGUE.map(({ category }) => order.indexOf(category));
  expect(categories).toEqual([...categories].sort((a, b) => a - b));
});

test("every card can show its default: toggles hold a flag, selects offer their default", () => {
  for (const field of PROPERTY_CATALOGUE) {
    if (field.kind === "toggle") expect(["true", "false"]).toContain(field.defaultValue);
    if (field.kind === "select")
      expect(field.options?.map(({ value }) => value)).toContain(field.defaultValue);
    if (field.kind === "number") expect(Number.isInteger(Number(field.defaultValue))).toBe(true);
    expect(field.description).toMatch(/다\.$/);
  }
  expect(PROPERTY_CATALOGUE.find(({ key }) => key === "level-type")?.defaultValue).toBe("minecraft\\:normal");
});

const keys = (fields: { key: string }[]) => fields.map(({ key }) => key);

test.each<[string, string, string[]]>([
  [
    "basic",
    "",
    [
      "motd",
      "server-port",
      "server-ip",
      "max-players",
      "enable-status",
      "hide-online-players",
      "player-idle-timeout",
    ],
  ],
  ["all", "", []],
  ["basic", "  RCON ", ["enable-rcon", "rcon.port", "rcon.password", "broadcast-rcon-to-ops"]],
  ["all", "화이트리스트", ["white-list", "enforce-whitelist"]],
  ["world", "26.x 계열에서 제공", ["management-server-enabled"]],
  ["basic", "존재하지 않는 항목", []],
])("group %s with the search %j shows %j", (group, search, expected) => {
  expect(keys(filterPropertyFields(group as never, search))).toEqual(expected);
});

const fileMap = {
  "server-port": "25565",
  motd: "RCON 없는 서버",
  "rcon.timeout": "30",
  "Rcon.Secret": "x",
  "enable-rcon": "false",
};

test.each<[string, string[], string[]]>([
  ["", ["enable-rcon", "motd", "Rcon.Secret", "rcon.timeout", "server-port"], []],
  ["rcon", ["enable-rcon", "motd", "Rcon.Secret", "rcon.timeout"], ["Rcon.Secret", "rcon.timeout"]],
  ["30", ["rcon.timeout"], ["rcon.timeout"]],
  ["port 255", ["server-port"], []],
])("the search %j lists the file entries %j and the extra entries %j", (search, entries, extras) => {
  expect(fileEntries(fileMap, search).map(([key]) => key)).toEqual(entries);
  expect(extraEntries(fileMap, search).map(([key]) => key)).toEqual(extras);
});

test.each([
  ["rcon.password", true],
  ["management-server-secret", true],
  ["My.PASSWORD.File", true],
  ["Secret-Key", true],
  ["passwd", false],
  ["motd", false],
])("the key %s is secret: %s", (key, secret) => {
  expect(isSecretPropertyKey(key)).toBe(secret);
});

const wrongKey = { error: "영문, 숫자, 점, 밑줄, 하이픈으로 된 설정 키를 입력하세요." };
test.each<[string, object]>([
  ["  paper.custom_key-2  ", { key: "paper.custom_key-2" }],
  ["hardcore", { key: "hardcore" }],
  ["", wrongKey],
  ["   ", wrongKey],
  ["two words", wrongKey],
  ["서버이름", wrongKey],
  ["key=value", wrongKey],
  [" motd ", { error: "이미 존재하는 설정입니다. 아래 전체 항목에서 값을 수정하세요." }],
])("the custom key %j gives %j", (key, outcome) => {
  expect(checkCustomPropertyKey(key, { motd: "서버" })).toEqual(outcome);
});

test.each([
  ["minecraft\\:flat", ["minecraft\\:normal", "minecraft\\:flat"]],
  ["minecraft:flat", ["minecraft:flat (현재 값)", "minecraft\\:normal", "minecraft\\:flat"]],
  ["", ["값 없음 (현재 값)", "minecraft\\:normal", "minecraft\\:flat"]],
])("a choice holding %j offers %j", (value, labels) => {
  const choices = [
    { value: "minecraft\\:normal", label: "minecraft\\:normal" },
    { value: "minecraft\\:flat", label: "minecraft\\:flat" },
  ];
  const offered = optionsWithCurrent(choices, value);
  expect(offered.map(({ label }) => label)).toEqual(labels);
  expect(offered.map(({ value }) => value)).toContain(value);
});
