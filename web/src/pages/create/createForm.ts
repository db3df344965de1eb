import type { CreateServerRequest } from "../../api/records";
import { fileToBytes } from "../../shell/requestBody";
import { coreCatalogue, coreNeedsJar, type CoreEntry } from "../cores/coreCatalogue";

/** What the user has entered. Numbers stay text while they are typed; their fields check the limits. */
export interface CreateForm {
  name: string;
  folder: string;
  core: CoreEntry;
  port: string;
  ramMb: string;
  eulaAccepted: boolean;
  installRecommendedMods: boolean;
  jar: File | null;
}

export const initialCreateForm: CreateForm = {
  name: "새 Minecraft 서버",
  folder: "",
  core: coreCatalogue[0],
  port: "25565",
  ramMb: "4096",
  eulaAccepted: false,
  installRecommendedMods: true,
  jar: null,
};

/** The form with `change` applied. A picked jar is dropped when the core is one that is downloaded. */
export function changeCreateForm(form: CreateForm, change: Partial<CreateForm>): CreateForm {
  const changed = { ...form, ...change };
  return coreNeedsJar(changed.core) ? changed : { ...changed, jar: null };
}

export function offersRecommendedMods(core: CoreEntry): boolean {
  return core.id === "fabric";
}

/** Why the form cannot be submitted yet, or null when it can. */
export function createFormProblem(form: CreateForm): string | null {
  if (!form.eulaAccepted) return "Minecraft EULA 동의가 필요합니다.";
  if (coreNeedsJar(form.core) && !form.jar) return "외부 코어는 사용자가 받은 JAR 파일 경로가 필요합니다.";
  return null;
}

/** The request for a form without a problem. Reads the picked jar, and fails when that cannot be read. */
export async function toCreateRequest(
  form: CreateForm,
  minecraftVersion: string,
): Promise<CreateServerRequest> {
  const folderPath = form.folder.trim();
  return {
    name: form.name,
    ...(folderPath && { folderPath }),
    minecraftVersion,
    core: form.core.id,
    ramMb: Number(form.ramMb),
    port: Number(form.port),
    eulaAccepted: form.eulaAccepted,
    installRecommendedMods: offersRecommendedMods(form.core) && form.installRecommendedMods,
    ...(form.jar && { externalJarFileName: form.jar.name, externalJarBytes: await fileToBytes(form.jar) }),
  };
}
