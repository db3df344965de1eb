import { expect, test } from "vitest";
import { MAX_PAGE_FILE_BYTES } from "../../../shell/requestBody";
import { contentBlocks } from "./contentLayout";
import { planPluginUpload, pluginsAddedMessage } from "./pluginUpload";

test.each([
  ["mohist", ["plugins", "mods"]],
  ["custom", ["plugins", "mods"]],
  ["fabric", ["mods"]],
  ["neoforge", ["mods"]],
  ["paper", ["plugins"]],
  ["velocity", ["plugins"]],
  ["vanilla-unknown", []],
])("a %s server's content tab shows %j", (core, blocks) => {
  expect(contentBlocks(core)).toEqual(blocks);
});

const file = (name: string, size = 10) => ({ name, size });

test.each([
  ["no files", [], false, { kind: "nothing" }],
  [
    "a running server",
    [file("a.jar")],
    true,
    { kind: "refused", message: "서버 실행 중에는 플러그인을 추가하거나 교체할 수 없습니다." },
  ],
  [
    "no jar among them",
    [file("notes.txt"), file("a.jar.zip")],
    false,
    { kind: "refused", message: "플러그인 .jar 파일만 추가할 수 있습니다." },
  ],
  [
    "one jar too large, even beside a good one",
    [file("small.jar"), file("huge.jar", MAX_PAGE_FILE_BYTES + 1), file("huge.txt", MAX_PAGE_FILE_BYTES + 1)],
    false,
    { kind: "refused", message: "huge.jar 파일이 너무 커서 추가할 수 없습니다." },
  ],
  [
    "text and jars in any letter case, one at the limit",
    [file("readme.txt"), file("A.JAR", MAX_PAGE_FILE_BYTES), file("b.jar")],
    false,
    { kind: "send", jars: [file("A.JAR", MAX_PAGE_FILE_BYTES), file("b.jar")] },
  ],
])("files with %s: %j", (_, files, running, plan) => {
  expect(planPluginUpload(files, running)).toEqual(plan);
});

test("the count in the success message is that of the jars sent", () => {
  const plan = planPluginUpload([file("x.txt"), file("x.JAR")], false);
  expect(plan.kind === "send" && pluginsAddedMessage(plan.jars.length)).toBe(
    "1개 플러그인을 plugins 폴더에 추가했습니다.",
  );
});
