import { describe, expect, test } from "vitest";
import { findCore } from "../cores/coreCatalogue";
import {
  changeCreateForm,
  createFormProblem,
  initialCreateForm,
  toCreateRequest,
  type CreateForm,
} from "./createForm";
import { isJarFileName, ownJarProblem } from "./jarFile";
import { recommendedJavaFor } from "./recommendedJava";
import { choiceFromCatalogue } from "./useCoreVersions";

const core = (id: string) => ({ core: findCore(id)! });
const jar = new File([new Uint8Array([0x50, 0x4b, 0, 255])], "mine.jar");
const formAfter = (...changes: Partial<CreateForm>[]) =>
  changes.reduce<CreateForm>(changeCreateForm, initialCreateForm);

test.each([
  ["26.1.2", 25],
  ["3.4.0", 21],
  ["1.20", 21],
  ["1.19.4", 17],
  ["1.18.2", 17],
  ["1.16.5", 8],
  ["1.21-pre1", 8],
  ["", 8],
])("recommendedJavaFor(%j) is %i", (version, java) => {
  expect(recommendedJavaFor(version)).toBe(java);
});

test("isJarFileName goes by the ending, in any letter case", () => {
  expect(["a.jar", "A.JAR", "a.jar.zip", "jar"].filter(isJarFileName)).toEqual(["a.jar", "A.JAR"]);
});

test.each<[string, Partial<CreateForm>, string | null]>([
  ["the consent is asked for first", core("mohist"), "Minecraft EULA 동의가 필요합니다."],
  [
    "a custom core needs a jar",
    { ...core("custom"), eulaAccepted: true },
    "외부 코어는 사용자가 받은 JAR 파일 경로가 필요합니다.",
  ],
  ["an external core with its jar", { ...core("mohist"), eulaAccepted: true, jar }, null],
  ["an installer needs no jar", { ...core("forge"), eulaAccepted: true }, null],
])("createFormProblem: %s", (_, change, problem) => {
  expect(createFormProblem(formAfter(change))).toBe(problem);
});

describe("toCreateRequest", () => {
  test("sends the name as typed, and neither a blank folder nor a jar picked for another core", async () => {
    const form = formAfter(
      { ...core("custom"), jar, name: " 야생 ", folder: "  ", eulaAccepted: true },
      core("paper"),
    );
    expect(await toCreateRequest(form, "1.19.4")).toStrictEqual({
      name: " 야생 ",
      minecraftVersion: "1.19.4",
      core: "paper",
      ramMb: 4096,
      port: 25565,
      eulaAccepted: true,
      installRecommendedMods: false,
    });
  });

  test("carries the trimmed folder and the jar's bytes, also after a switch between external cores", async () => {
    const form = formAfter({ ...core("custom"), jar, folder: " /srv/mc " }, core("mohist"));
    const request = await toCreateRequest(form, "1.19.4");
    expect(request).toMatchObject({ folderPath: "/srv/mc", externalJarFileName: "mine.jar" });
    expect(await request.externalJarBytes?.json.text()).toBe("[80,75,0,255]");
  });

  test.each([true, false])(
    "keeps Fabric's mod option (%s) across a visit to another core",
    async (wanted) => {
      const form = formAfter(
        { ...core("fabric"), installRecommendedMods: wanted },
        core("forge"),
        core("fabric"),
      );
      expect((await toCreateRequest(form, "1.19.4")).installRecommendedMods).toBe(wanted);
    },
  );
});

test.each([
  [["1.21", "1.20"], "1.20", "1.20", "API: 완료"],
  [["1.21", "1.20"], null, "1.21", "API: 완료"],
  [[], null, "1.18", "API: 지원 버전을 찾지 못했습니다."],
])("a catalogue of %j with latest %j selects %s", (versions, latest, version, note) => {
  const list = { versions, latest, source: "API", message: "완료" };
  expect(choiceFromCatalogue(list, "1.18")).toEqual({ versions, version, note });
});

test.each([
  [{ name: "server.JAR", size: 256 * 1024 ** 2 }, null],
  [{ name: "server.jar", size: 256 * 1024 ** 2 + 1 }, "server.jar 파일이 너무 커서 추가할 수 없습니다."],
  [{ name: "server.zip", size: 10 }, "JAR 파일만 선택할 수 있습니다."],
])("the own jar %j is refused with %j", (file, problem) => {
  expect(ownJarProblem(file)).toBe(problem);
});
