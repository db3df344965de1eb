import { expect, test } from "vitest";
import type { RuntimeConfig } from "../../../api/records";
import { optionsWithCurrent } from "../../../lib/selectOptions";
import { defaultRuntimeEdit } from "../config/configurationDefaults";
import {
  boolSelectValue,
  ENCODING_OPTIONS,
  launchCommandPreview,
  parsePortText,
  serverPortText,
} from "./launchSettings";

const defaults = { ...defaultRuntimeEdit(), javaPath: null };

test.each<[string, Partial<RuntimeConfig>, string]>([
  [
    "the defaults",
    {},
    '"java" -Xms4096M -Xmx4096M -XX:+AlwaysPreTouch -Dfile.encoding=UTF-8 -jar "server.jar" nogui',
  ],
  [
    "every field set",
    {
      javaPath: "  C:\\Program Files\\Java\\jdk-21\\bin\\java.exe ",
      ramMb: 8192,
      preTouchMemory: false,
      encoding: "MS949",
      extraArgs: "  -XX:+UseG1GC  ",
      jarName: " paper.jar ",
      nogui: false,
    },
    '"C:\\Program Files\\Java\\jdk-21\\bin\\java.exe" -Xms8192M -Xmx8192M -Dfile.encoding=MS949 -XX:+UseG1GC -jar "paper.jar"',
  ],
  [
    "blank texts",
    { javaPath: "   ", encoding: "", extraArgs: " ", jarName: "  " },
    '"java" -Xms4096M -Xmx4096M -XX:+AlwaysPreTouch -Dfile.encoding=UTF-8 -jar "server.jar" nogui',
  ],
  [
    "an encoding with spaces, kept as it is",
    { encoding: " UTF-8", preTouchMemory: false, nogui: false },
    '"java" -Xms4096M -Xmx4096M -Dfile.encoding= UTF-8 -jar "server.jar"',
  ],
])("the preview of %s", (_, changes, preview) => {
  expect(launchCommandPreview({ ...defaults, ...changes })).toBe(preview);
});

test.each([
  ["true", "true"],
  ["TRUE", "false"],
  [" true", "false"],
  ["", "false"],
  [undefined, "false"],
])("the entry %j shows as %s", (text, shown) => {
  expect(boolSelectValue(text)).toBe(shown);
});

test.each([
  ["UTF-8", ["UTF-8", "MS949"]],
  ["MS949", ["UTF-8", "MS949"]],
  ["CP949", ["CP949", "UTF-8", "MS949"]],
  ["windows-949", ["windows-949", "UTF-8", "MS949"]],
])("the encoding %s is offered among %j", (value, offered) => {
  expect(optionsWithCurrent(ENCODING_OPTIONS, value).map((option) => option.value)).toEqual(offered);
  expect(ENCODING_OPTIONS.map(({ label }) => label)).toEqual(["UTF-8", "MS949 / CP949"]);
});

test.each<[string, number, string]>([
  ["25570", 25565, "25570"],
  ["", 25580, "25580"],
  ["", 0, "25565"],
])("the entry %j with launch port %i gives the port text %s", (entry, port, text) => {
  expect(serverPortText({ "server-port": entry }, { ...defaults, port })).toBe(text);
});

test.each<[string, number | null]>([
  ["25565", 25565],
  [" 1 ", 1],
  ["65535", 65535],
  ["0", null],
  ["65536", null],
  ["abc", null],
  ["25565.5", null],
  ["-1", null],
  ["1e4", null],
  ["", null],
  ["0025565", null],
])("the port text %j names port %j", (text, port) => {
  expect(parsePortText(text)).toBe(port);
});
