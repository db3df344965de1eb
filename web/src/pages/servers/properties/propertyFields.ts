import type { ServerProperties } from "../../../api/records";
import { PROPERTY_CATALOGUE, type PropertyField, type PropertyGroupId } from "./propertyCatalogue";

export const CUSTOM_PROPERTY_KEY_PATTERN = /^[A-Za-z0-9._-]+$/;

const catalogueKeys = new Set(PROPERTY_CATALOGUE.map(({ key }) => key));

/** A search text as it is compared: trimmed and lower-cased by Korean rules. */
export function searchKey(text: string): string {
  return text.trim().toLocaleLowerCase("ko-KR");
}

/** The catalogue cards to show: the group's own, or with a search, the matches of every group. */
export function filterPropertyFields(group: PropertyGroupId, search: string): PropertyField[] {
  const wanted = searchKey(search);
  if (wanted === "") return PROPERTY_CATALOGUE.filter(({ category }) => category === group);
  return PROPERTY_CATALOGUE.filter((field) =>
    [field.key, field.label, field.description, field.versionNote ?? ""].some((text) =>
      text.toLocaleLowerCase("ko-KR").includes(wanted),
    ),
  );
}

/** The entries of the map whose "key value" text holds the search, sorted by key. */
export function fileEntries(properties: ServerProperties, search: string): [string, string][] {
  const wanted = searchKey(search);
  return Object.entries(properties)
    .filter(([key, value]) => `${key} ${value}`.toLocaleLowerCase("ko-KR").includes(wanted))
    .sort(([a], [b]) => a.localeCompare(b, "ko-KR"));
}

/** Entries that a search finds beyond the catalogue; none without a search. */
export function extraEntries(properties: ServerProperties, search: string): [string, string][] {
  if (searchKey(search) === "") return [];
  return fileEntries(properties, search).filter(([key]) => !catalogueKeys.has(key));
}

/** Whether a key's value is better kept out of sight. */
export function isSecretPropertyKey(key: string): boolean {
  const lower = key.toLowerCase();
  return lower.includes("password") || lower.includes("secret");
}

/** Why a key cannot be added to the map, or the key to add, trimmed. */
export function checkCustomPropertyKey(
  keyText: string,
  properties: ServerProperties,
): { key: string } | { error: string } {
  const key = keyText.trim();
  if (!CUSTOM_PROPERTY_KEY_PATTERN.test(key))
    return { error: "영문, 숫자, 점, 밑줄, 하이픈으로 된 설정 키를 입력하세요." };
  if (Object.hasOwn(properties, key))
    return { error: "이미 존재하는 설정입니다. 아래 전체 항목에서 값을 수정하세요." };
  return { key };
}
